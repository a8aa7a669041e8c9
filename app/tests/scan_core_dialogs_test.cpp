// The dialogs of the scanning core: "Scan Parameters" writing the overrides
// into the window's parameter set, the merged-scan help moving through its
// pages, and the crop warning; each with the setting its check box keeps.

#include <app_support/program_home.h>
#include <scan/anvora_crop_dialog.h>
#include <scan/anvora_help_dialog.h>
#include <scan/context.h>
#include <scan/parameters_dialog.h>
#include <scan/settings.h>
#include <widgets/chain_widget.h>

#include <brindlex-ui/service/brindlex_qt.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives three dialogs of the scanning core without a running service. The fixture builds a
// Scan::Context with an empty first argument and null pointers, and each test constructs a dialog
// directly on it. Controls are looked up by widget type or by button text and operated from code.
// The tests then read the result back from the same context, either its parameter set or its
// settings, and check how the dialog ended through its result code.
class ScanCoreDialogsTest : public ::testing::Test {
protected:
    // A count other than one is recorded as a failure, but the call still returns. QList::value(0)
    // gives null for an empty list instead of reading out of range, so a caller can test the
    // pointer with an ASSERT.
    template <typename T>
    static T* only(QWidget& dialog) {
        const QList<T*> found = dialog.findChildren<T*>();
        EXPECT_EQ(found.size(), 1);
        return found.value(0);
    }
    // The buttons of the text shown, in layout order.
    static std::vector<QPushButton*> buttons(QWidget& dialog, const char* text) {
        std::vector<QPushButton*> found;
        for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
            if (b->text() == QLatin1String(text)) found.push_back(b);
        }
        return found;
    }
    // The texts of the buttons and check boxes the user sees.
    static std::vector<std::string> shownButtons(QWidget& dialog) {
        std::vector<std::string> shown;
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
            // isVisibleTo() asks whether the widget would be seen if the dialog were shown, so
            // this works on a dialog that never was. It also leaves out buttons on pages that are
            // not current.
            if (b->isVisibleTo(&dialog) && !b->text().isEmpty()) {
                shown.push_back(b->text().toStdString());
            }
        }
        return shown;
    }

    // Members are built in this order and destroyed in reverse, so the connection exists before
    // the context that is given it and outlives it.
    apptest::ProgramHome home;
    brindlex::BrindlexQt connection;
    Scan::Context context{"", connection, nullptr, nullptr, nullptr};
};

TEST_F(ScanCoreDialogsTest, TheOverridesAreWrittenAtOnceAndEditableOnlyWhileChecked) {
    // Set before the dialog is built, so that the 150 expected below can only have come from the
    // parameter set.
    context.parameters.intensityThresholdOverride = 150;
    Scan::ParametersDialog dialog(context, nullptr);
    QCheckBox* override = only<QCheckBox>(dialog);
    QSpinBox* threshold = only<QSpinBox>(dialog);
    QDoubleSpinBox* exposure = only<QDoubleSpinBox>(dialog);
    ASSERT_TRUE(override && threshold && exposure);
    EXPECT_EQ(override->text().toStdString(), "Override Presets");
    EXPECT_FALSE(override->isChecked());
    EXPECT_FALSE(threshold->isEnabled());
    EXPECT_FALSE(exposure->isEnabled());
    EXPECT_EQ(threshold->value(), 150);
    EXPECT_EQ(threshold->maximum(), 1000);
    EXPECT_DOUBLE_EQ(exposure->maximum(), 1.0);

    override->setChecked(true);
    EXPECT_TRUE(threshold->isEnabled());
    threshold->setValue(321);
    exposure->setValue(0.25);
    // The parameters are read while the dialog is still open: the changes must arrive without
    // "&Close".
    EXPECT_TRUE(context.parameters.overridePreset);
    EXPECT_EQ(context.parameters.intensityThresholdOverride, 321);
    EXPECT_FLOAT_EQ(context.parameters.exposureOverride, 0.25f);

    // Unchecked, the values stay and are not used.
    override->setChecked(false);
    EXPECT_FALSE(context.parameters.overridePreset);
    EXPECT_FALSE(exposure->isEnabled());
    EXPECT_EQ(threshold->value(), 321);
    buttons(dialog, "&Close").at(0)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ScanCoreDialogsTest, TheHelpMovesThroughItsThreePagesToDone) {
    for (bool offer : {true, false}) {
        SCOPED_TRACE(offer);
        Scan::AnvoraHelpDialog dialog(context, nullptr, offer);
        ChainWidget* chain = only<ChainWidget>(dialog);
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->activeStep(), 0);
        EXPECT_EQ(shownButtons(dialog), std::vector<std::string>{"NEXT"});
        buttons(dialog, "NEXT").at(0)->click();
        EXPECT_EQ(chain->activeStep(), 1);
        EXPECT_EQ(shownButtons(dialog), std::vector<std::string>{"NEXT"});
        // The lookup also returns hidden buttons, so both pages' NEXT are in the list: index 0
        // belongs to the first page, index 1 to the second.
        buttons(dialog, "NEXT").at(1)->click();
        EXPECT_EQ(chain->activeStep(), 2);
        const std::vector<std::string> last =
            offer ? std::vector<std::string>{"&Don't show me this again", "DONE"}
                  : std::vector<std::string>{"DONE"};
        EXPECT_EQ(shownButtons(dialog), last);
        if (offer) {
            only<QCheckBox>(dialog)->setChecked(true);
            EXPECT_TRUE(context.settings().dontShowAnvoraMsg.value());
        }
        buttons(dialog, "DONE").at(0)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(ScanCoreDialogsTest, TheCropWarningContinuesOrCancelsAndCanBeSilenced) {
    {
        // The inner scope destroys this dialog before the second is built. The setting stays on,
        // and the second dialog still opens when constructed directly.
        Scan::AnvoraCropDialog dialog(context, nullptr);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Cropped Anvora");
        only<QCheckBox>(dialog)->setChecked(true);
        EXPECT_TRUE(context.settings().dontShowAnvoraCropWarning.value());
        buttons(dialog, "CONTINUE").at(0)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    Scan::AnvoraCropDialog dialog(context, nullptr);
    dialog.show();
    buttons(dialog, "Cancel").at(0)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
