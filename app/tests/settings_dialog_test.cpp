#include <core/preferences.h>
#include <model/machine_selection.h>
#include <view/extruder_widget.h>
#include <view/settings_dialog.h>
#include <view/skybox_combo_box.h>

#include <app_support/program_home.h>
#include "printer_fixtures.h"

#include <brindlex-ui/widgets/color_combo_box.h>
#include <brindlex-ui/widgets/color_label.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace printertest;

// These have to be entries of the colour box, since the tests expect the box to show them exactly.
// A colour outside the list, such as 1, 2, 3 in the last test, leaves the box at entry 0.
const QColor kBlue(0, 113, 209);
const QColor kGreen(0, 149, 48);
const QColor kOrange(255, 88, 0);

class SettingsDialogTest : public ::testing::Test {
protected:
    // The colour widgets by their title ("" for the one of a one-extruder
    // printer).
    std::map<std::string, ExtruderWidget*> extruderWidgets(SettingsDialog& dialog) {
        std::map<std::string, ExtruderWidget*> widgets;
        for (ExtruderWidget* w : dialog.findChildren<ExtruderWidget*>()) {
            std::string title;
            for (QLabel* label : w->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
                // The colour sample is a QLabel too and must not be taken for the title.
                // isHidden() looks at the label's own state, so titles are found even in hidden
                // colour widgets or in a dialog that was never shown, where isVisible() would be
                // false for every label.
                if (qobject_cast<brindlex::ColorLabel*>(label) == nullptr && !label->isHidden()) {
                    title = label->text().toStdString();
                }
            }
            // Hidden colour widgets are in the map as well. Two with the same title would
            // overwrite each other, so the size of three checked in the first test also proves the
            // titles distinct.
            widgets[title] = w;
        }
        return widgets;
    }

    // The titles of the visible colour widgets, left to right.
    std::string visibleRow(SettingsDialog& dialog) {
        // Applies a pending layout now, without waiting for the event loop, so the x positions
        // below are current.
        dialog.layout()->activate();
        // The map sorts by x, whatever order the widgets were created in. With "Left Extruder:" at
        // 10 and "Right Extruder:" at 200 the row reads "Left Extruder: | Right Extruder:".
        std::map<int, std::string> byX;
        for (const auto& [title, w] : extruderWidgets(dialog)) {
            if (w->isVisible()) {
                byX[w->x()] = title.empty() ? "(single)" : title;
            }
        }
        std::string row;
        for (const auto& [x, title] : byX) {
            row += (row.empty() ? "" : " | ") + title;
        }
        return row;
    }

    // Counts from this call on, so call it after the starting choices are set. Call it once per
    // test: a second call would connect again and count each change twice.
    void countChanges() {
        QObject::connect(&preferences, &Preferences::leftExtruderColorChanged,
                         [this] { ++changes; });
        QObject::connect(&preferences, &Preferences::rightExtruderColorChanged,
                         [this] { ++changes; });
        QObject::connect(&preferences, &Preferences::skyboxChanged, [this] { ++changes; });
    }

    // Declared before the preferences, so it exists before they are created and outlives them.
    apptest::ProgramHome home;
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
    brindlex::BrindlexQt connection;
    int changes = 0;
};

TEST_F(SettingsDialogTest, OpeningStoresNothingAndShowsTheStoredChoices) {
    preferences.setRightExtruderColor(kBlue);
    preferences.setLeftExtruderColor(kGreen);
    preferences.setSkyboxSource(Preferences::Graphics::SkyboxSubtle);
    preferences.setDataTracking(false);
    // Writes the pending choices out before the snapshot. Otherwise the later sync would change
    // the bytes without the dialog having stored anything.
    preferences.settings()->sync();
    const QByteArray before = home.settingsBytes();
    countChanges();

    // No printer at all: one colour, the right one.
    MachineSelection selection(connection, &preferences, nullptr);
    SettingsDialog dialog(&preferences, &selection, nullptr);
    dialog.show();
    // Flushes whatever the dialog might have set, so that a stray write shows up in the
    // comparison.
    preferences.settings()->sync();
    EXPECT_EQ(home.settingsBytes(), before);
    EXPECT_EQ(changes, 0);

    EXPECT_EQ(dialog.windowTitle().toStdString(), "Loomstead Settings");
    EXPECT_EQ(visibleRow(dialog), "(single)");
    auto widgets = extruderWidgets(dialog);
    // Stops the test before the lookups below, where operator[] would insert a null pointer for a
    // missing title.
    ASSERT_EQ(widgets.size(), 3u);
    EXPECT_EQ(widgets[""]->colorComboBox()->qcolor(), kBlue);
    EXPECT_EQ(widgets[""]->findChild<brindlex::ColorLabel*>()->color(), kBlue);
    EXPECT_EQ(widgets["Right Extruder:"]->colorComboBox()->qcolor(), kBlue);
    EXPECT_EQ(widgets["Left Extruder:"]->colorComboBox()->qcolor(), kGreen);

    QStringList groups;
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        groups << group->title();
    }
    EXPECT_EQ(groups.join('|').toStdString(), "Object Display Color|Skybox");
    EXPECT_EQ(dialog.findChild<SkyboxComboBox*>()->currentText().toStdString(), "Subtle");
    QCheckBox* tracking = dialog.findChild<QCheckBox*>();
    EXPECT_EQ(tracking->text().toStdString(),
              "Share my usage statistics to help improve Loomstead");
    EXPECT_FALSE(tracking->isChecked());

    // Close only closes.
    QPushButton* close = dialog.findChild<QPushButton*>();
    EXPECT_EQ(close->text().toStdString(), "&Close");
    close->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    preferences.settings()->sync();
    EXPECT_EQ(home.settingsBytes(), before);
}

TEST_F(SettingsDialogTest, EveryChoiceIsStoredAtOnce) {
    preferences.setRightExtruderColor(kBlue);
    preferences.setLeftExtruderColor(kGreen);
    testsupport::Standin standin(
        scenario({attached("Bench", kCorvela2X, 2), archetype("corvela_2", kCorvela2, 1)}));
    MachineSelection selection(connection, &preferences, nullptr);
    connectAndSettle(connection, standin);
    // The dialog is built after this point, so it opens with the pair of colours instead of
    // switching to it.
    ASSERT_TRUE(selection.dualExtrusionUI());
    SettingsDialog dialog(&preferences, &selection, nullptr);
    dialog.show();
    EXPECT_EQ(visibleRow(dialog), "Left Extruder: | Right Extruder:");
    countChanges();

    auto widgets = extruderWidgets(dialog);
    std::vector<QColor> rights;
    QObject::connect(&preferences, &Preferences::rightExtruderColorChanged,
                     [&](QColor c) { rights.push_back(c); });
    widgets["Right Extruder:"]->colorComboBox()->selectColor(kOrange);
    EXPECT_EQ(preferences.rightExtruderColor(), kOrange);
    EXPECT_EQ(preferences.leftExtruderColor(), kGreen);
    // Comparing the whole list proves the signal came exactly once; a repeated one would add a
    // second entry.
    EXPECT_EQ(rights, std::vector<QColor>{kOrange});
    EXPECT_EQ(widgets["Right Extruder:"]->findChild<brindlex::ColorLabel*>()->color(), kOrange);

    // The entry named Black stores the dark grey 60, 60, 60, not 0, 0, 0.
    widgets["Left Extruder:"]->colorComboBox()->setCurrentIndex(brindlex::ColorComboBox::Black);
    EXPECT_EQ(preferences.leftExtruderColor(), QColor(60, 60, 60));

    QCheckBox* tracking = dialog.findChild<QCheckBox*>();
    // Nothing stored this choice beforehand, so the box shows the default, which is on; the click
    // then turns it off.
    ASSERT_TRUE(tracking->isChecked());
    tracking->click();
    preferences.settings()->sync();
    EXPECT_TRUE(home.settingsBytes().contains("dataTracking=false"))
        << home.settingsBytes().constData();
    EXPECT_FALSE(preferences.dataTracking());
}

TEST_F(SettingsDialogTest, TheColourRowFollowsThePrinter) {
    preferences.setRightExtruderColor(kBlue);
    preferences.setLeftExtruderColor(kGreen);
    preferences.setLastMachineType(brindlex::Printer::CORVELA_2);
    testsupport::Standin standin(
        scenario({archetype("corvela_2", kCorvela2, 1), archetype("corvela_2x", kCorvela2X, 2)}));
    MachineSelection selection(connection, &preferences, nullptr);
    connectAndSettle(connection, standin);
    ASSERT_FALSE(selection.dualExtrusionUI());
    SettingsDialog dialog(&preferences, &selection, nullptr);
    dialog.show();
    EXPECT_EQ(visibleRow(dialog), "(single)");
    const QSize singleSize = dialog.sizeHint();
    EXPECT_EQ(dialog.size(), singleSize);

    selection.selectType(brindlex::Printer::CORVELA_2X);
    EXPECT_EQ(visibleRow(dialog), "Left Extruder: | Right Extruder:");
    // The same pointers are used after switching back below, so the dialog has to show and hide
    // its colour widgets, not recreate them.
    auto widgets = extruderWidgets(dialog);
    EXPECT_EQ(widgets["Left Extruder:"]->colorComboBox()->qcolor(), kGreen);
    EXPECT_EQ(widgets["Right Extruder:"]->colorComboBox()->qcolor(), kBlue);
    // The dialog takes the size of its contents again.
    EXPECT_NE(dialog.sizeHint(), singleSize);
    // Equal minimum and maximum fix the dialog's size, so both must be renewed when the row
    // changes, or the pair would be held to the size of the single colour.
    EXPECT_EQ(dialog.minimumSize(), dialog.sizeHint());
    EXPECT_EQ(dialog.maximumSize(), dialog.sizeHint());

    // Back to one extruder: the single colour shows the right colour chosen
    // meanwhile.
    widgets["Right Extruder:"]->colorComboBox()->selectColor(kOrange);
    selection.selectType(brindlex::Printer::CORVELA_2);
    EXPECT_EQ(visibleRow(dialog), "(single)");
    EXPECT_EQ(widgets[""]->colorComboBox()->qcolor(), kOrange);
    EXPECT_EQ(preferences.rightExtruderColor(), kOrange);
}

TEST_F(SettingsDialogTest, ColoursAndSkyboxesOutsideTheChoicesAreKeptUntilTheUserPicks) {
    preferences.setRightExtruderColor(QColor(1, 2, 3));
    // Written directly as text; graphics() reads it back as SkyboxCustom, which the skybox box
    // does not offer.
    preferences.settings()->setValue(QStringLiteral("Graphics/skyboxSource"),
                                     QStringLiteral("custom"));
    countChanges();

    MachineSelection selection(connection, &preferences, nullptr);
    SettingsDialog dialog(&preferences, &selection, nullptr);
    auto widgets = extruderWidgets(dialog);
    // The first named colour shows; the stored one stays.
    EXPECT_EQ(widgets[""]->colorComboBox()->currentIndex(), 0);
    EXPECT_EQ(preferences.rightExtruderColor(), QColor(1, 2, 3));

    SkyboxComboBox* skybox = dialog.findChild<SkyboxComboBox*>();
    // Unlike the colour box, this one shows no entry at all for an unknown choice.
    EXPECT_EQ(skybox->currentIndex(), -1);
    EXPECT_EQ(preferences.graphics().skyboxSource, Preferences::Graphics::SkyboxCustom);
    // Filling the boxes must not count as a choice by the user, or opening the dialog would
    // overwrite both stored values.
    EXPECT_EQ(changes, 0);

    // Moving from -1 to 1 stores the choice and raises the count from 0 to 1: one signal for the
    // skybox and none for the colours.
    skybox->setCurrentIndex(1);
    EXPECT_EQ(preferences.graphics().skyboxSource, Preferences::Graphics::SkyboxSubtle);
    EXPECT_EQ(changes, 1);
    skybox->setCurrentIndex(0);
    EXPECT_EQ(preferences.graphics().skyboxSource, Preferences::Graphics::SkyboxDefault);
}

}  // namespace
