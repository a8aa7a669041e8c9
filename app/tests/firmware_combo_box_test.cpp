// The combo box of firmware packages: its items, the placeholder, and which
// package it selects.
#include "firmware/firmware_combo_box.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The URL holds the product but not the version, so two versions of one product share it.
FirmwarePackage package(const std::string& product, std::vector<unsigned> version) {
    FirmwareManifest manifest;
    manifest.product = product;
    manifest.version = std::move(version);
    return FirmwarePackage(manifest, FirmwarePackage::Remote, "https://host/vtfw/" + product);
}

class FirmwareComboBoxTest : public ::testing::Test {
protected:
    QStringList itemTexts() const {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        return texts;
    }
    std::string selectedName() const { return box.selectedPackage().displayName(); }

    Vantrell::FirmwareComboBox box;
    // Looked up once, when box is already built, which is why it is declared below it; null if box
    // has no combo box.
    QComboBox* combo = box.findChild<QComboBox*>();
};

TEST_F(FirmwareComboBoxTest, WithoutPackagesShowsTheDisabledPlaceholderUntilOneIsAdded) {
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(box.focusProxy(), combo);
    EXPECT_FALSE(box.hasSelection());
    // With no item at all there is no index to look up; the placeholder below is an item without a
    // package and so gives the other exception.
    EXPECT_THAT([&] { box.selectedPackage(); },
                ThrowsMessage<std::out_of_range>(StrEq("packageFromIndex: index not in model")));

    box.finishAdding();
    EXPECT_EQ(itemTexts(), QStringList{"No firmware found"});
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(box.hasSelection());
    EXPECT_THAT([&] { box.selectedPackage(); },
                ThrowsMessage<std::runtime_error>(StrEq("packageFromIndex: invalid itemData")));
    // A second call with nothing added must not append another placeholder.
    box.finishAdding();
    EXPECT_EQ(itemTexts(), QStringList{"No firmware found"});

    // The first real package takes the placeholder's place and enables the combo box, before
    // finishAdding is called.
    box.addPackage(package("Scanner", {1, 0}));
    EXPECT_EQ(itemTexts(), QStringList{"Scanner 1.0"});
    EXPECT_TRUE(combo->isEnabled());
    box.finishAdding();
    EXPECT_TRUE(box.hasSelection());
    EXPECT_EQ(selectedName(), "Scanner 1.0");
}

TEST_F(FirmwareComboBoxTest, SortsByTextAndSelectsTheNewestVersion) {
    for (const auto& version : {std::vector<unsigned>{1, 4}, {1, 10}, {1, 9}}) {
        box.addPackage(package("Scanner", version));
    }
    QSignalSpy changed(&box, &Vantrell::FirmwareComboBox::selectionChanged);
    box.finishAdding();
    // The items sort as text, where "1.10" comes before "1.4" because 1 sorts before 4, but the
    // selection goes by version number, where 10 is above 9 and 4.
    EXPECT_EQ(itemTexts(), (QStringList{"Scanner 1.10", "Scanner 1.4", "Scanner 1.9"}));
    EXPECT_EQ(selectedName(), "Scanner 1.10");
    EXPECT_GE(changed.count(), 1);

    // Every item still stands for its own package.
    for (int i = 0; i < combo->count(); ++i) {
        changed.clear();
        combo->setCurrentIndex(i);
        EXPECT_EQ(QString::fromStdString(selectedName()), combo->itemText(i));
        // Index 0 is already current after finishAdding, so setting it changes nothing and gives
        // no signal; each later index gives one.
        EXPECT_EQ(changed.count(), i == 0 ? 0 : 1);
    }

    box.clear();
    EXPECT_EQ(combo->count(), 0);
    EXPECT_FALSE(box.hasSelection());
}

TEST_F(FirmwareComboBoxTest, OfEqualVersionsSelectsTheFirstInTheSortedList) {
    // B is added before A, so selecting A shows that the sorted order settles a tie, not the order
    // of adding.
    box.addPackage(package("Scanner B", {2, 0}));
    box.addPackage(package("Scanner A", {2, 0}));
    box.addPackage(package("Scanner C", {1, 9}));
    box.finishAdding();
    EXPECT_EQ(itemTexts(), (QStringList{"Scanner A 2.0", "Scanner B 2.0", "Scanner C 1.9"}));
    EXPECT_EQ(selectedName(), "Scanner A 2.0");
    EXPECT_EQ(box.selectedPackage().url(), "https://host/vtfw/Scanner A");
}

}  // namespace
