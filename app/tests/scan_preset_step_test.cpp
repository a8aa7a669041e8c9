// The "Start a New Scan" step on the stand-in's scanner: the preset button,
// what its start clears for a new scan, the welcome dialog of the first
// start, "START SCAN", and the step failing when the scanner goes.

#include <app_support/program_home.h>
#include <scan/anvora.h>
#include <scan/context.h>
#include <scan/library.h>
#include <scan/preset.h>
#include <scan/preset_step_widget.h>
#include <scan/settings.h>
#include <scan/velmarine_selection.h>

#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>

#include <brindlex-ui/service/brindlex_qt.h>

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::qt::waitUntil;

class ScanPresetStepTest : public ::testing::Test {
protected:
    // Waits for the scanner to be selected, so each test starts with a connected one. The check is
    // an EXPECT because gtest's ASSERT macros cannot be used in a constructor.
    ScanPresetStepTest() {
        connection.connectToDaemon(*standin.clientAddress());
        context = std::make_unique<Scan::Context>(standin.address(), connection, nullptr, nullptr,
                                                  nullptr);
        EXPECT_TRUE(waitUntil([&] { return context->velmarineSelection().isConnected(); }));
    }
    // The opener is static and outlives the test, while the lambda set below refers to that test's
    // local variables. Resetting it keeps a later test from calling into them.
    ~ScanPresetStepTest() override { Scan::PresetStepWidget::setWelcomeDialogOpener(nullptr); }

    // Gives null when no child has that object name, so callers check before use.
    QPushButton* button(Scan::PresetStepWidget& step, const char* objectName) {
        return step.findChild<QPushButton*>(QLatin1String(objectName));
    }

    apptest::ProgramHome home;
    testsupport::Standin standin{standin::Scenario::withScanner()};
    brindlex::BrindlexQt connection;
    std::unique_ptr<Scan::Context> context;
};

TEST_F(ScanPresetStepTest, ThePresetButtonShowsTheCurrentPreset) {
    Scan::PresetStepWidget step(*context);
    QPushButton* preset = button(step, "presetButton");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->text().toStdString(), "Light");
    EXPECT_EQ(preset->toolTip().toStdString(), "Click to select a different preset");
    // Choosing a preset must change both the button's text and the context's preset; the third one
    // has the threshold 50.
    step.presetSelected(Scan::Preset::allPresets().at(2));
    EXPECT_EQ(preset->text().toStdString(), "Dark/Difficult to Scan");
    EXPECT_EQ(context->preset().intensityThreshold().value(), 50);
}

TEST_F(ScanPresetStepTest, AStartBeginsANewScanAndTheFirstOneWelcomesTheUser) {
    int welcomes = 0;
    Scan::PresetStepWidget::setWelcomeDialogOpener(
        [&](Scan::Context& given, QWidget*) { welcomes += &given == context.get(); });
    context->settings().firstRun.setValue(true);
    // Gives the start something to clear; without a scan the count of 0 below would prove nothing.
    context->anvora().addScan(brindlex::velmarine::PointCloudID(1), brindlex::velmarine::MeshID(2));
    QSignalSpy archive(&context->library(), &Scan::Library::lastScanArchivePathChanged);

    Scan::PresetStepWidget step(*context);
    step.start();
    EXPECT_TRUE(step.isRunning());
    EXPECT_EQ(context->anvora().scanCount(), 0);
    ASSERT_EQ(archive.size(), 1);
    EXPECT_TRUE(archive.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(welcomes, 1);
    EXPECT_FALSE(context->settings().firstRun.value());

    // Only the first start welcomes; "START SCAN" finishes the step.
    step.start();
    // The first start has set firstRun to false, so the second leaves the count at 1.
    EXPECT_EQ(welcomes, 1);
    QSignalSpy finished(&step, &Scan::StepWidget::finished);
    QPushButton* startScan = nullptr;
    // The button is found by its text, as the user sees it. The null check below reports a changed
    // label before the click would use the pointer.
    for (QPushButton* b : step.findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("START SCAN")) startScan = b;
    }
    ASSERT_NE(startScan, nullptr);
    startScan->click();
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(ScanPresetStepTest, TheStepFailsWhenTheScannerGoes) {
    Scan::PresetStepWidget step(*context);
    QSignalSpy failed(&step, &Scan::StepWidget::failed);
    step.start();
    // The loss reaches the step by way of the service connection, so the test waits for the signal
    // instead of checking at once.
    standin->detachScanner("ttyACM0");
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
    EXPECT_FALSE(step.isRunning());
}

}  // namespace
