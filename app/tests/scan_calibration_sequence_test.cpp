// The whole calibration of a new scanner through the side bar, against the
// service stand-in: from the greeting to the preset step, with the service's
// calibration jobs running at their own pace and the calibration stored in
// the scanner at the end; and the troubleshooting dialog's ways into it.

#include "scan_scanner_fixture.h"

#include <scan/debug/capture_step_widget.h>
#include <scan/debug/gondolin_dialog.h>
#include <scan/placeholder_step_widget.h>
#include <scan/side_bar.h>
#include <scan/velmarine_selection.h>

#include <testsupport/qt/wait.h>

#include <standin/answer.h>

#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Step = Scan::SideBar::Step;
using scantest::visibleButton;
using scantest::visibleLabels;
using testsupport::qt::waitUntil;

class ScanCalibrationSequenceTest : public ::testing::Test, protected scantest::ScannerFixture {
protected:
    bool current(Step step) { return sideBar.currentStep() == sideBar.step(step); }
    // Waits for the button on the current step and clicks it.
    void press(const QString& caption) {
        // The current step and its button are looked up anew on each poll, because the side bar
        // may change steps or a page may show its button late. A failed assertion here leaves only
        // press, not the test that called it.
        QPushButton* button = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            button = visibleButton(*sideBar.currentStep(), caption);
            return button && button->isEnabled();
        })) << caption.toStdString()
            << " in " << visibleLabels(*sideBar.currentStep()).join(" | ").toStdString();
        button->click();
    }

    Scan::SideBar sideBar{*context};
};

TEST_F(ScanCalibrationSequenceTest, ANewScannerIsCalibratedStepByStepUntilItCanScan) {
    ASSERT_FALSE(context->velmarineSelection().isReady());
    sideBar.moveToStart();
    struct Stage {
        Step step;
        const char* title;
        const char* button;
    };
    // Camera and turntable appear twice with the same step: once to start the job and once when it
    // is done, told apart by the title. The lasers appear once, since their step moves on without
    // a second click.
    const Stage stages[] = {
        {Step::NewVelmarine, "New Vantrell Velmarine", "GET STARTED"},
        {Step::PreCalibration, "Prepare to Calibrate", "CONTINUE"},
        {Step::CalibrateCamera, "Calibrate your Camera", "CONTINUE"},
        {Step::CalibrateCamera, "Finished calibrating your camera.", "CONTINUE"},
        {Step::CalibrateTurntable, "Calibrate your Turntable", "CONTINUE"},
        {Step::CalibrateTurntable, "Finished calibrating your turntable.", "CONTINUE"},
        {Step::CalibrateLasers, "Calibrate your Lasers", "CONTINUE"},
        {Step::CalibrationComplete, "Calibration Complete", "CONTINUE"},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.title);
        // The step alone isn't enough: while the camera job runs, the step is already the one of
        // the next stage but its "Finished" text is still to come.
        ASSERT_TRUE(waitUntil([&] {
            return current(stage.step) &&
                   visibleLabels(*sideBar.currentStep()).contains(stage.title);
        })) << visibleLabels(*sideBar.currentStep()).join(" | ").toStdString();
        press(stage.button);
    }
    ASSERT_TRUE(current(Step::Preset));
    auto* preset = qobject_cast<Scan::PlaceholderStepWidget*>(sideBar.currentStep());
    // The preset step may be a placeholder or the real widget; the class name can be checked just
    // for the placeholder.
    if (preset) EXPECT_EQ(preset->stepClassName(), "Scan::PresetStepWidget");
    EXPECT_TRUE(sideBar.currentStep()->isRunning());
    EXPECT_TRUE(context->velmarineSelection().isReady());
    settle();
    EXPECT_TRUE(scannerState()["user_calibration"].asBool());

    // Each part was calibrated once, in order, and then stored.
    std::vector<std::string> calibrations;
    // "calibrat" is common to "calibrate" and "calibration", so the filter catches the jobs, the
    // laser calls and the storing. A read of the stored calibration would match too and break the
    // comparison. calibratelaser comes twice, once for each laser.
    for (const std::string& method : scannerMethods()) {
        if (method.find("calibrat") != std::string::npos) calibrations.push_back(method);
    }
    EXPECT_EQ(calibrations,
              (std::vector<std::string>{"create_calibrate_camera_job",
                                        "create_calibrate_turntable_job", "calibratelaser",
                                        "calibratelaser", "write_user_calibration_to_eeprom"}));
}

TEST_F(ScanCalibrationSequenceTest, StoringThatFailsThreeTimesStartsTheCalibrationsAgain) {
    standin::Answer refused;
    refused.kind = standin::Answer::Kind::Error;
    refused.errorName = "RefusedByTestError";
    refused.message = "refused by the test";
    // Three refusals use up the three tries of the storing step. With two, the third try would
    // succeed and the failure page would never come.
    refused.times = 3;
    (*standin)->setAnswer("write_user_calibration_to_eeprom", refused);
    sideBar.moveToStart();
    // Jumps straight to the storing, so no calibration has to run first.
    sideBar.debugMoveToWriteEepromCalibration();
    ASSERT_TRUE(waitUntil([&] { return current(Step::WriteEepromCalibrationFailed); }));
    EXPECT_TRUE(visibleLabels(*sideBar.currentStep()).contains("Saving Calibration Failed"));
    press("RETRY CALIBRATION");
    // The retry leads back to the start of the calibrations, not to another try at storing.
    EXPECT_TRUE(current(Step::PreCalibration));
}

TEST_F(ScanCalibrationSequenceTest,
       TheTroubleshootingDialogOpensTheCaptureUtilityAndRevertsTheScanner) {
    sideBar.moveToStart();
    ASSERT_TRUE(current(Step::NewVelmarine));
    {
        Scan::GondolinDialog dialog(sideBar, *context, nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Troubleshooting");
        visibleButton(dialog, "Revert to Factory")->click();
        settle();
        EXPECT_EQ(requests("velmarine_invalidate_user_calibration").size(), 1u);
        visibleButton(dialog, "Capture Utility")->click();
        // The dialog is never run with exec(); the click itself has to accept it, and the result
        // can be read at once.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(current(Step::Capture));
    // The cast fails on a placeholder, so this tells that the real capture page was built.
    EXPECT_TRUE(qobject_cast<Scan::CaptureStepWidget*>(sideBar.currentStep()));
    // Leaving the capture utility goes back to the start.
    press("EXIT CAPTURE");
    EXPECT_TRUE(current(Step::NewVelmarine));
}

}  // namespace
