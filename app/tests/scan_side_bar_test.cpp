// The side bar of the scanner window against the service stand-in: the
// router's choice of the first step from the service, the scanner and its
// calibration; the connect and service-unavailable steps ending by
// themselves; the fixed graph from each step's end to the next step; and the
// agreeing and forcing moves.

#include <scan/connect_step_widget.h>
#include <scan/context.h>
#include <scan/placeholder_step_widget.h>
#include <scan/service_unavailable_step_widget.h>
#include <scan/side_bar.h>
#include <scan/velmarine_selection.h>

#include <app_support/program_home.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/refusing_port.h>
#include <testsupport/standin.h>

#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/address.h>

#include <json/value.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Step = Scan::SideBar::Step;
using standin::Scenario;

// The flag decides where the router goes once this scanner is connected: true leads to Preset,
// false to NewVelmarine.
Scenario withScanner(bool calibrated) {
    Json::Value scanner(Json::objectValue);
    scanner["user_calibration"] = calibrated;
    return Scenario::withScanner(scanner);
}

// Works on its own copy, so the caller's value stays without a port.
Json::Value withPort(Json::Value scanner) {
    scanner["port_name"] = "ttyACM0";
    return scanner;
}

// The visible texts of a step, in widget order.
std::vector<std::string> labelTexts(QWidget* step) {
    std::vector<std::string> texts;
    for (QLabel* label : step->findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show if the step did. The side bar is never
        // shown in these tests, so isVisible would be false for every label and the list would be
        // empty.
        if (label->isVisibleTo(step)) texts.push_back(label->text().toStdString());
    }
    return texts;
}

std::vector<std::string> buttonTexts(QWidget* step) {
    std::vector<std::string> texts;
    for (QPushButton* button : step->findChildren<QPushButton*>()) {
        // Judged relative to the step, as in labelTexts, so a button the step has hidden is left
        // out even though findChildren returns it.
        if (button->isVisibleTo(step)) texts.push_back(button->text().toStdString());
    }
    return texts;
}

// Each case runs build, then moves or ends steps, then reads the result through running. A test
// that loops over several cases must call startOver before the next build, because the context and
// side bar are tied to the connection they were built with.
class SideBarTest : public ::testing::Test {
protected:
    // A side bar on a context of its own, once the connection (when there is
    // one) has told whether a scanner is there.
    void build(testsupport::Standin* standin) {
        if (standin) {
            connection->connectToDaemon(*standin->clientAddress());
        }
        context = std::make_unique<Scan::Context>(
            standin ? standin->address() : std::string("tcp:127.0.0.1:1"), *connection, nullptr,
            nullptr, nullptr);
        // The wait is only for scenarios that have a scanner. Without one the signal would not
        // come, and the wait would end in a failure.
        if (standin && !standin->server().scanners().empty()) {
            // Connected once its calibration has been read.
            QSignalSpy connected(&context->velmarineSelection(),
                                 &Scan::VelmarineSelection::connected);
            // Waiting here settles the scanner's state before the side bar exists, so a
            // moveToStart right after build does not race with the calibration being read.
            // ASSERT_TRUE also needs a function returning void, so build cannot hand back a
            // result.
            ASSERT_TRUE(testsupport::qt::waitUntil([&] { return connected.count() > 0; }));
        }
        sideBar = std::make_unique<Scan::SideBar>(*context);
        // Connected after the side bar is made, so the list holds pictures sent from here on, such
        // as those of the steps a test starts.
        QObject::connect(context.get(), &Scan::Context::showInstructionalImage,
                         [this](const QPixmap& image) { pictures.push_back(image); });
    }

    // Everything goes, for the next case.
    void startOver() {
        // The order matters: the side bar was built on the context, and the context on the
        // connection, so each goes before what it refers to. The old connection is deleted by the
        // assignment that puts a new one in its place.
        sideBar.reset();
        context.reset();
        connection = std::make_unique<brindlex::BrindlexQt>();
        pictures.clear();
    }

    Scan::StepWidget* step(Step which) const { return sideBar->step(which); }

    // The step that runs, by its place in the side bar; none when no step
    // runs or the current one has ended.
    std::optional<Step> running() const {
        Scan::StepWidget* current = sideBar->currentStep();
        // The current step and the running step are not the same thing: a step that has ended by
        // itself can still be the current one, and this gives none for it.
        if (!current || !current->isRunning()) return std::nullopt;
        for (int i = 0; i < Scan::SideBar::StepCount; ++i) {
            // A step widget is matched by pointer to its place, which relies on the Step values
            // running from 0 to StepCount - 1 without gaps.
            if (step(static_cast<Step>(i)) == current) return static_cast<Step>(i);
        }
        return std::nullopt;
    }

    apptest::ProgramHome home;
    // Declared before the context and the side bar, so at the end of a test the members are
    // destroyed in the same safe order that startOver follows: side bar, context, connection.
    std::unique_ptr<brindlex::BrindlexQt> connection = std::make_unique<brindlex::BrindlexQt>();
    std::unique_ptr<Scan::Context> context;
    std::unique_ptr<Scan::SideBar> sideBar;
    std::vector<QPixmap> pictures;
};

// Runs the router on each mix of its inputs. The service counts first: without it the scanner
// makes no difference, and only with a service and a scanner does the calibration decide.
TEST_F(SideBarTest, TheRouterPicksTheFirstStepFromServiceScannerAndCalibration) {
    struct Case {
        const char* name;
        bool service;
        std::optional<bool> scanner;  // calibrated or not; none: no scanner
        Step expected;
    };
    const Case cases[] = {
        {"no service, no scanner", false, std::nullopt, Step::ServiceUnavailable},
        {"no service, calibrated scanner", false, true, Step::ServiceUnavailable},
        {"service, no scanner", true, std::nullopt, Step::Connect},
        {"service, scanner without calibration", true, false, Step::NewVelmarine},
        {"service, calibrated scanner", true, true, Step::Preset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<testsupport::Standin> standin;
        if (c.service) {
            // The condition asks whether the optional holds a value, not whether that value is
            // true. The row with false therefore still gets a scanner, one without calibration,
            // and only nullopt gives the default scenario.
            standin = std::make_unique<testsupport::Standin>(c.scanner ? withScanner(*c.scanner)
                                                                       : Scenario::defaults());
        }
        build(standin.get());
        sideBar->moveToStart();
        EXPECT_EQ(running(), c.expected);
        // Checks the current step as well as the running one, so the two must agree after a routed
        // start.
        EXPECT_EQ(sideBar->currentStep(), step(c.expected));
        startOver();
    }
}

// Starts with a service but no scanner, so the connect step runs, then attaches a scanner and
// expects the step to end without any click. The two rounds differ only in the calibration flag,
// which sends the router to different steps.
TEST_F(SideBarTest, TheConnectStepEndsWhenTheScannerArrivesAndTheRouterFollowsTheCalibration) {
    for (const bool calibrated : {false, true}) {
        SCOPED_TRACE(calibrated ? "calibrated" : "not calibrated");
        testsupport::Standin standin(Scenario::defaults());
        build(&standin);
        sideBar->moveToStart();
        ASSERT_EQ(running(), Step::Connect);
        EXPECT_EQ(labelTexts(step(Step::Connect)),
                  (std::vector<std::string>{"No Vantrell Velmarine Connected",
                                            "Ensure that your Vantrell Velmarine Desktop 3D "
                                            "Scanner is connected to your computer and powered "
                                            "on."}));
        EXPECT_TRUE(buttonTexts(step(Step::Connect)).empty());
        // The picture reaches the list through the context's signal when the connect step starts,
        // so an empty list means the step never asked for one.
        ASSERT_FALSE(pictures.empty());
        EXPECT_FALSE(pictures.back().isNull());

        Json::Value scanner(Json::objectValue);
        scanner["user_calibration"] = calibrated;
        standin->attachScanner(Scenario::completeScanner(withPort(scanner), "ttyACM0"));
        // The wait would also end if no step ran at all, so the check after it names the exact
        // step.
        ASSERT_TRUE(testsupport::qt::waitUntil([&] { return running() != Step::Connect; }));
        EXPECT_EQ(running(), calibrated ? Step::Preset : Step::NewVelmarine);
        startOver();
    }
}

// Takes one side bar through a full loss and return of the service: Connect, then
// ServiceUnavailable, then Connect again. Both changes must come from the steps ending by
// themselves, as the test makes no move after the first.
TEST_F(SideBarTest, LosingTheServiceEndsTheConnectStepAndComingBackEndsTheUnavailableStep) {
    testsupport::Standin standin(Scenario::defaults());
    build(&standin);
    sideBar->moveToStart();
    ASSERT_EQ(running(), Step::Connect);

    standin.stop();
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return running() != Step::Connect; }));
    EXPECT_EQ(running(), Step::ServiceUnavailable);
    Scan::StepWidget* unavailable = step(Step::ServiceUnavailable);
    EXPECT_EQ(labelTexts(unavailable),
              (std::vector<std::string>{
                  "Service Unavailable",
                  "<p>The scan management service is not available.</p><p>Click 'Restart "
                  "Service' to restart the scan management service.</p>",
                  "If problems persist, please visit <a style='color: rgb(215,25,31); "
                  "text-decoration: none;' "
                  "href='https://www.vantrell.example/support/velmarine'>Vantrell Support</a>."}));
    // Only the restart button, not the step's own.
    EXPECT_EQ(buttonTexts(unavailable), (std::vector<std::string>{"Restart Service"}));

    // The button reconnects to the window's address (a stand-in's is never
    // the default, so nothing is restarted); the service answers again.
    testsupport::LogCapture log;
    // The button is found by its text, since the search also returns the step's own hidden
    // buttons.
    for (QPushButton* button : unavailable->findChildren<QPushButton*>()) {
        if (button->text() == "Restart Service") button->click();
    }
    // The service comes back only after the click, so the click itself finds nothing to connect
    // to. The waits below run the event loop until the connection is up and the step has noticed.
    standin.start();
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return connection->isConnected(); }));
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return running() != Step::ServiceUnavailable; }));
    // The scenario has no scanner, so the router goes back to the connect step and not to a
    // scanning step.
    EXPECT_EQ(running(), Step::Connect);
    // Exactly one line shows that the step ended by finishing, and that the return of the service
    // did not finish it twice.
    EXPECT_EQ(log.messagesContaining("Step finished: Scan::ServiceUnavailableStepWidget").size(),
              1u)
        << log.text();
}

// Starts each step directly, ends it in one of three ways and looks at which step runs next. The
// scanner has no calibration, so wherever the graph hands over to the router the answer is
// NewVelmarine.
TEST_F(SideBarTest, EachEndOfAStepLeadsWhereTheGraphSays) {
    testsupport::Standin standin(withScanner(false));
    build(&standin);
    // Unscoped so that a value converts to a number for the trace: 0 is Cancel, 1 is Fail and 2 is
    // Finish.
    enum End { Cancel, Fail, Finish };
    struct Case {
        Step from;
        End end;
        Step expected;  // the router picks the new-scanner step here
    };
    // Following the Finish rows from NewVelmarine gives the whole calibration: PreCalibration,
    // CalibrateCamera, CalibrateTurntable, CalibrateLasers, WriteEepromCalibration,
    // CalibrationComplete and then the router. A failed camera or turntable step starts itself
    // again, while a failed laser step goes through a step of its own that can lead back to it. A
    // change to the graph needs its row changed here too.
    const Case cases[] = {
        {Step::NewVelmarine, Finish, Step::PreCalibration},
        {Step::NewVelmarine, Fail, Step::NewVelmarine},
        {Step::PreCalibration, Finish, Step::CalibrateCamera},
        {Step::CalibrateCamera, Fail, Step::CalibrateCamera},
        {Step::CalibrateCamera, Finish, Step::CalibrateTurntable},
        {Step::CalibrateCamera, Cancel, Step::NewVelmarine},
        {Step::CalibrateTurntable, Fail, Step::CalibrateTurntable},
        {Step::CalibrateTurntable, Finish, Step::CalibrateLasers},
        {Step::CalibrateLasers, Fail, Step::CalibrateLasersFailed},
        {Step::CalibrateLasers, Finish, Step::WriteEepromCalibration},
        {Step::CalibrateLasersFailed, Finish, Step::CalibrateLasers},
        {Step::CalibrateLasersFailed, Fail, Step::NewVelmarine},
        {Step::WriteEepromCalibration, Fail, Step::WriteEepromCalibrationFailed},
        {Step::WriteEepromCalibration, Finish, Step::CalibrationComplete},
        {Step::WriteEepromCalibrationFailed, Finish, Step::PreCalibration},
        {Step::CalibrationComplete, Finish, Step::NewVelmarine},
        {Step::Preset, Finish, Step::ScanAndMesh},
        {Step::Preset, Cancel, Step::NewVelmarine},
        {Step::ScanAndMesh, Fail, Step::ScanFailed},
        {Step::ScanAndMesh, Finish, Step::ScanComplete},
        {Step::InteractiveCut, Fail, Step::ScanFailed},
        {Step::InteractiveCut, Finish, Step::ScanComplete},
        {Step::AddToScan, Cancel, Step::ScanComplete},
        {Step::AddToScan, Fail, Step::ScanComplete},
        {Step::AddToScan, Finish, Step::ScanAndMesh},
        {Step::ScanComplete, Fail, Step::ScanFailed},
        {Step::ScanComplete, Finish, Step::ScanFinished},
        {Step::ScanComplete, Cancel, Step::NewVelmarine},
        {Step::ScanFinished, Finish, Step::NewVelmarine},
        {Step::ScanFailed, Finish, Step::NewVelmarine},
        {Step::Capture, Finish, Step::NewVelmarine},
        {Step::CameraCalibration, Finish, Step::NewVelmarine},
        {Step::AlignLasers, Finish, Step::NewVelmarine},
        {Step::FirmwareUpload, Fail, Step::NewVelmarine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " end " + std::to_string(c.end));
        Scan::StepWidget* from = step(c.from);
        // The step is started on its own, not through a move of the side bar. The assertion below
        // holds only if the side bar takes a step that starts as its current one.
        from->start();
        ASSERT_EQ(running(), c.from);
        switch (c.end) {
            case Cancel:
                // These three ends are the ones the side bar reacts to, unlike cancelNoSignal,
                // which stops a step without leading anywhere.
                from->cancel();
                break;
            case Fail:
                from->fail();
                break;
            case Finish:
                from->finish();
                break;
        }
        // The step must have stopped unless the graph starts it again. For CalibrateCamera with
        // Fail the expected step is the same one, so there it may be running.
        EXPECT_FALSE(from->isRunning() && c.expected != c.from);
        EXPECT_EQ(running(), c.expected);
        // One side bar serves all rows, so the step just reached is stopped before the next row
        // starts its own.
        sideBar->currentStep()->forceCancel();
    }
}

// Goes through the states a move can meet: no step yet, a running step, and a current step that
// has ended. An agreeing move works only in the second, a forcing move in all of them. The
// calibrated scanner makes Preset the router's choice.
TEST_F(SideBarTest, AgreeingMovesNeedARunningStepForcingMovesDoNot) {
    testsupport::Standin standin(withScanner(true));
    build(&standin);

    // Nothing runs yet: an agreeing move does nothing, the router routes.
    sideBar->moveToCalibrateCamera();
    // No step has been started since the side bar was made, so there is no current step to agree.
    EXPECT_EQ(sideBar->currentStep(), nullptr);
    sideBar->moveToStart();
    ASSERT_EQ(running(), Step::Preset);

    // The running step agrees to stop: it ends without a signal.
    QSignalSpy presetCanceled(step(Step::Preset), &Scan::StepWidget::canceled);
    sideBar->moveToCalibrateCamera();
    EXPECT_EQ(running(), Step::CalibrateCamera);
    EXPECT_FALSE(step(Step::Preset)->isRunning());
    // Had Preset sent its canceled signal, the graph would have asked the router for a step as
    // well, competing with the move to CalibrateCamera.
    EXPECT_EQ(presetCanceled.count(), 0);

    // The current step ended by itself: agreeing moves do nothing.
    step(Step::CalibrateCamera)->cancelNoSignal();
    // The refused move leaves everything as it was: nothing runs, and the ended CalibrateCamera
    // stays the current step.
    sideBar->moveToFirmwareUpdate();
    EXPECT_EQ(running(), std::nullopt);
    EXPECT_EQ(sideBar->currentStep(), step(Step::CalibrateCamera));

    // A forcing move starts its step in every case.
    sideBar->moveToAddToScan();
    EXPECT_EQ(running(), Step::AddToScan);
    testsupport::LogCapture log;
    sideBar->moveToInteractiveCut();
    EXPECT_EQ(running(), Step::InteractiveCut);
    EXPECT_FALSE(step(Step::AddToScan)->isRunning());
    // The capture begins after AddToScan has started, so the one line belongs to AddToScan being
    // pushed out by InteractiveCut.
    EXPECT_EQ(log.messagesContaining("Step force canceled: ").size(), 1u) << log.text();

    struct Move {
        // A pointer to a member function, so one loop can call every move on the side bar of this
        // test.
        void (Scan::SideBar::*slot)();
        Step target;
    };
    // Agreeing and forcing moves can share this table because each is made from a running step,
    // where both kinds must reach their target.
    const Move moves[] = {
        {&Scan::SideBar::moveToScanPresets, Step::Preset},
        {&Scan::SideBar::moveToNewVelmarine, Step::NewVelmarine},
        {&Scan::SideBar::moveToCalibrateTurntable, Step::CalibrateTurntable},
        {&Scan::SideBar::moveToCalibrateCamera, Step::CalibrateCamera},
        {&Scan::SideBar::moveToCalibrateLasers, Step::CalibrateLasers},
        {&Scan::SideBar::moveToAlignLasers, Step::AlignLasers},
        {&Scan::SideBar::moveToFirmwareUpdate, Step::FirmwareUpload},
        {&Scan::SideBar::moveToDebugCameraCalibration, Step::CameraCalibration},
        {&Scan::SideBar::moveToCapture, Step::Capture},
        {&Scan::SideBar::moveToScanFinished, Step::ScanFinished},
        {&Scan::SideBar::moveToScanComplete, Step::ScanComplete},
        {&Scan::SideBar::debugMoveToInteractiveCut, Step::InteractiveCut},
        {&Scan::SideBar::debugMoveToWriteEepromCalibration, Step::WriteEepromCalibration},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(std::to_string(move.target));
        // From a running step other than the target.
        sideBar->moveToStart();
        // The router picks Preset here, which is also the target of the first row. Capture is
        // started in its place there, so that the move has a real change to make.
        if (running() == move.target) step(Step::Capture)->start();
        (sideBar.get()->*move.slot)();
        EXPECT_EQ(running(), move.target);
    }
}

// Walks through all Step values and checks the widget behind each, then the width and the types of
// two steps.
TEST_F(SideBarTest, EveryStepIsInTheSideBarOnceAndTheLogoSetsItsWidth) {
    testsupport::Standin standin(Scenario::defaults());
    build(&standin);
    std::vector<Scan::StepWidget*> steps;
    for (int i = 0; i < Scan::SideBar::StepCount; ++i) {
        Scan::StepWidget* s = step(static_cast<Step>(i));
        // Stops the test on a missing step, as the checks after it would use the null pointer.
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(sideBar->isAncestorOf(s));
        // Compares with each step seen so far, which catches two Step values that share one
        // widget.
        for (Scan::StepWidget* other : steps) EXPECT_NE(other, s);
        steps.push_back(s);
    }
    // A fixed number and not StepCount, so adding or removing a step has to be confirmed here.
    EXPECT_EQ(steps.size(), 22u);
    EXPECT_GT(Scan::sideBarLogoWidth(), 0);
    // The bar is the logo plus 64 pixels at most: a logo 200 wide would give 264.
    EXPECT_EQ(sideBar->maximumWidth(), Scan::sideBarLogoWidth() + 64);
    // qobject_cast gives null for a widget of another type, so this ties the Step value to its
    // class and not just to some step.
    EXPECT_NE(qobject_cast<Scan::ServiceUnavailableStepWidget*>(step(Step::ServiceUnavailable)),
              nullptr);
    EXPECT_NE(qobject_cast<Scan::ConnectStepWidget*>(step(Step::Connect)), nullptr);
}

}  // namespace
