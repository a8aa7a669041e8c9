// The calibration steps against the service stand-in's scanner: the camera
// and turntable jobs, the laser calibration with its pictures, the laser
// alignment's retries on a test clock, storing the calibration in the
// scanner, and the steps around them.

#include "scan_scanner_fixture.h"
#include "test_clock.h"

#include <scan/align_lasers_step_widget.h>
#include <scan/calibrate_camera_step_widget.h>
#include <scan/calibrate_lasers_failed_step_widget.h>
#include <scan/calibrate_lasers_step_widget.h>
#include <scan/calibrate_turntable_step_widget.h>
#include <scan/calibration_complete_step_widget.h>
#include <scan/new_velmarine_step_widget.h>
#include <scan/settings.h>
#include <scan/velmarine_selection.h>
#include <scan/write_eeprom_calibration_step_widget.h>
#include <view/progress_bar.h>

#include <testsupport/qt/wait.h>
#include <testsupport/scoped_env.h>
#include <testsupport/temp_dir.h>

#include <standin/answer.h>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using scantest::visibleButton;
using scantest::visibleLabels;
using testsupport::qt::waitUntil;
using namespace std::chrono_literals;

// The step's signals, in order.
class StepSignals {
public:
    // Attach the recorder before start(): a step may report while start() is still running, as the
    // laser step does when it can't make its folder. The slots hold this, so the recorder must not
    // be copied or moved.
    explicit StepSignals(Scan::StepWidget& step) {
        QObject::connect(&step, &Scan::StepWidget::finished,
                         [this] { events.push_back("finished"); });
        QObject::connect(&step, &Scan::StepWidget::failed, [this] { events.push_back("failed"); });
        QObject::connect(&step, &Scan::StepWidget::canceled,
                         [this] { events.push_back("canceled"); });
    }
    // Compared as a whole list, so a signal sent twice or a second kind of ending fails the test.
    std::vector<std::string> events;
};

// A refusal of the method for its next `times` calls (every call when
// negative).
standin::Answer refusal(int times = -1) {
    standin::Answer answer;
    answer.kind = standin::Answer::Kind::Error;
    answer.errorName = "RefusedByTestError";
    answer.message = "refused by the test";
    answer.times = times;
    return answer;
}

class ScanCalibrationStepsTest : public ::testing::Test, protected scantest::ScannerFixture {
protected:
    void click(Scan::StepWidget& step, const QString& caption) {
        // Doesn't wait: the button must already be visible when this is called. If it isn't, the
        // assertion ends click but not the test.
        QPushButton* button = visibleButton(step, caption);
        ASSERT_NE(button, nullptr)
            << caption.toStdString() << " in " << visibleLabels(step).join(" | ").toStdString();
        button->click();
    }
    // The id of the job the stand-in started last.
    int lastJob() {
        int id = -1;
        // Takes the highest id, so it relies on ids that rise with each new job. Gives -1 when
        // there are no jobs.
        for (const Json::Value& job : (*standin)->jobs()) id = std::max(id, job["id"].asInt());
        return id;
    }
};

// Camera and turntable: the same step with their own texts, method and
// archive setting.
struct JobStep {
    const char* name;
    std::function<std::unique_ptr<Scan::StepWidget>(Scan::Context&)> make;
    const char* method;
    // A pointer to the member of Settings, so that one test body can switch the archive setting of
    // either step through context->settings().
    Scan::Settings::Setting<bool> Scan::Settings::*archive;
    const char* title;
    const char* finishedText;
    const char* errorText;
};

const JobStep kJobSteps[] = {
    {"camera",
     [](Scan::Context& c) { return std::make_unique<Scan::CalibrateCameraStepWidget>(c); },
     "create_calibrate_camera_job", &Scan::Settings::archiveCameraCalibration,
     "Calibrate your Camera", "Finished calibrating your camera.",
     "An error occurred while calibrating your camera."},
    {"turntable",
     [](Scan::Context& c) { return std::make_unique<Scan::CalibrateTurntableStepWidget>(c); },
     "create_calibrate_turntable_job", &Scan::Settings::archiveTurntableCalibration,
     "Calibrate your Turntable", "Finished calibrating your turntable.",
     "An error occurred while calibrating your turntable."},
};

TEST_F(ScanCalibrationStepsTest, ACalibrationJobShowsItsProgressAndFinishesOnContinue) {
    for (const JobStep& kind : kJobSteps) {
        for (const bool archive : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (archive ? " archived" : " not archived"));
            (context->settings().*kind.archive).setValue(archive);
            (*standin)->clearRequests();
            (*standin)->holdJobs(kind.method);
            // Jobs of this method are held by now, so the job neither moves nor ends by itself.
            // The test drives it with changeJob and stepJob and can look at the page in between.
            std::unique_ptr<Scan::StepWidget> step = kind.make(*context);
            StepSignals ends(*step);
            // Connected before start(), which shows the picture at once. The step is the receiver
            // because the context lives through all four rounds: when the step goes, the
            // connection goes too and later rounds can't write into this vector.
            std::vector<QPixmap> images;
            QObject::connect(context.get(), &Scan::Context::showInstructionalImage, step.get(),
                             [&](const QPixmap& p) { images.push_back(p); });

            step->start();
            ASSERT_EQ(images.size(), 1u);
            EXPECT_FALSE(images[0].isNull());
            EXPECT_TRUE(visibleLabels(*step).contains(kind.title));
            click(*step, "CONTINUE");
            // The button goes away while the job is under way, so a second click can't create a
            // second job.
            EXPECT_EQ(visibleButton(*step, "CONTINUE"), nullptr);
            ASSERT_TRUE(waitUntil([&] { return !requests(kind.method).empty(); }));

            const Json::Value params = requests(kind.method)[0].params;
            EXPECT_EQ(params["machine_name"].asString(), machineName());
            EXPECT_EQ(params["archive_images"].asInt(), archive ? 1 : 0);
            const QString folder = QString::fromStdString(params["archive_path"].asString());
            if (archive) {
                // The folder must exist once the request is out, since the service is told to put
                // its pictures there. Without archiving the path is empty.
                EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
            } else {
                EXPECT_TRUE(folder.isEmpty());
            }

            settle();
            const int id = lastJob();
            Json::Value progress(Json::objectValue);
            progress["progress"]["name"] = "Calibrating";
            progress["progress"]["progress"] = 37;
            (*standin)->changeJob(id, progress);
            ASSERT_TRUE(waitUntil([&] { return visibleLabels(*step).contains("37%"); }))
                << visibleLabels(*step).join(" | ").toStdString();
            const auto* bar = step->findChild<ProgressBar*>();
            ASSERT_NE(bar, nullptr);
            // The job's 37 is shown in two scales: "37%" in the label and 37 / 100 = 0.37 on the
            // bar.
            EXPECT_DOUBLE_EQ(bar->progress(), 0.37);

            // The call in the condition does the work: it moves the job on until stepJob reports
            // false.
            while ((*standin)->stepJob(id)) {
            }
            ASSERT_TRUE(
                waitUntil([&] { return visibleLabels(*step).contains(kind.finishedText); }));
            EXPECT_FALSE(visibleLabels(*step).contains(kind.errorText));
            // The end of the job changes the page but doesn't finish the step; that takes this
            // second click.
            click(*step, "CONTINUE");
            EXPECT_EQ(ends.events, std::vector<std::string>{"finished"});
            EXPECT_FALSE(step->isRunning());
            // An archive folder outlives the step, with the job's pictures.
            if (archive) {
                EXPECT_FALSE(QDir(folder).isEmpty()) << folder.toStdString();
            }
            (*standin)->holdJobs(kind.method, false);
        }
    }
}

// Every way the service can deny the calibration ends on the error page,
// whose "RETRY" fails the step (the side bar then starts it again). A job
// the service stopped without an outcome calibrated nothing either.
TEST_F(ScanCalibrationStepsTest, AFailedCanceledOrRefusedJobOffersTheRetry) {
    struct Case {
        const char* name;
        std::function<void(const char* method)> arrange;
    };
    const Case cases[] = {
        {"job failed",
         [&](const char* method) { (*standin)->setJobOutcome(method, "FAILED", false, -1); }},
        {"job canceled by the service",
         [&](const char* method) { (*standin)->setJobOutcome(method, "CANCELED", false, -1); }},
        {"creation refused", [&](const char* method) { (*standin)->setAnswer(method, refusal()); }},
    };
    for (const JobStep& kind : kJobSteps) {
        // What a round arranges stays in force after it: a refusal without a count holds until
        // cleared, and a job outcome until it is set again. Hence the clearing before arrange and
        // the return to "ENDED" at the end of the round.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            (*standin)->clearAnswers();
            c.arrange(kind.method);
            std::unique_ptr<Scan::StepWidget> step = kind.make(*context);
            StepSignals ends(*step);
            step->start();
            click(*step, "CONTINUE");
            ASSERT_TRUE(waitUntil([&] { return visibleLabels(*step).contains(kind.errorText); }))
                << visibleLabels(*step).join(" | ").toStdString();
            // The error page by itself ends nothing: "failed" has to wait for the user's "RETRY".
            EXPECT_TRUE(ends.events.empty());
            click(*step, "RETRY");
            EXPECT_EQ(ends.events, std::vector<std::string>{"failed"});
            (*standin)->setJobOutcome(kind.method, "ENDED", false, -1);
        }
    }
}

TEST_F(ScanCalibrationStepsTest, UnpluggingTheScannerCancelsTheStepAndItsJob) {
    (*standin)->holdJobs("create_calibrate_camera_job");
    Scan::CalibrateCameraStepWidget step(*context);
    StepSignals ends(step);
    step.start();
    click(step, "CONTINUE");
    // The unplugging must come after the job was asked for, or there would be nothing to cancel.
    // The job is held so that it can't end first.
    ASSERT_TRUE(waitUntil([&] { return !requests("create_calibrate_camera_job").empty(); }));
    settle();
    const int id = lastJob();

    (*standin)->detachScanner("ttyACM0");
    ASSERT_TRUE(waitUntil([&] { return !ends.events.empty(); }));
    // Losing the scanner counts as canceled, not failed, so no error page or retry comes between.
    EXPECT_EQ(ends.events, std::vector<std::string>{"canceled"});
    EXPECT_FALSE(step.isRunning());
    settle();
    const std::vector<standin::RequestRecord> cancels = requests("canceljob");
    // One cancel, for the very job that was running: neither forgotten nor sent twice.
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].params["id"].asInt(), id);
}

// The service's requests of one laser calibration, as the test compares them.
std::string describe(const standin::RequestRecord& r, const QString& folder) {
    // The folder's name isn't known beforehand, so a picture directly inside it is written as
    // "<folder>/left.png". A path elsewhere stays whole, which makes a misplaced picture fail the
    // comparison.
    const auto local = [&](const Json::Value& path) {
        const QString p = QString::fromStdString(path.asString());
        return (QFileInfo(p).absolutePath() == folder
                    ? QStringLiteral("<folder>/") + QFileInfo(p).fileName()
                    : p)
            .toStdString();
    };
    if (r.method == "capture_image_auto_exposure") {
        return r.method + " " + local(r.params["output_path"]);
    }
    if (r.method == "captureimage") {
        // std::to_string writes a double with six decimals, which is why the expected text says
        // "exposure 0.000000".
        return r.method + " exposure " + std::to_string(r.params["exposure"].asDouble()) +
               " laser " + std::to_string(r.params["laser"].asInt()) + " " +
               local(r.params["output_path"]);
    }
    if (r.method == "calibratelaser") {
        std::string text = r.method + " laser " + std::to_string(r.params["laser"].asInt());
        for (const char* key : {"background_paths", "laser_paths"}) {
            // Each path ends with a semicolon, so "[a;]" is one path and "[]" none.
            text += std::string(" ") + key + " [";
            for (const Json::Value& path : r.params[key]) text += local(path) + ";";
            text += "]";
        }
        return text;
    }
    return r.method;
}

TEST_F(ScanCalibrationStepsTest,
       TheLasersAreCalibratedLeftThenRightFromPicturesKeptOnlyWhenArchived) {
    for (const bool archive : {false, true}) {
        SCOPED_TRACE(archive ? "archived" : "not archived");
        context->settings().archiveLaserCalibration.setValue(archive);
        (*standin)->clearRequests();
        // Both rounds share one log; without this, messages of the first would count in the
        // second.
        log.clear();
        Scan::CalibrateLasersStepWidget step(*context);
        StepSignals ends(step);
        step.start();
        // The folder is made by start(), before any picture is asked for, so a failure to make it
        // shows before the user goes on.
        ASSERT_EQ(transferFolders().size(), 1);
        click(step, "CONTINUE");
        ASSERT_TRUE(waitUntil([&] { return !ends.events.empty(); }));
        EXPECT_EQ(ends.events, std::vector<std::string>{"finished"});

        const std::vector<standin::RequestRecord> sent = requests("capture_image_auto_exposure");
        ASSERT_EQ(sent.size(), 1u);
        // The folder is learned from the first picture's path. The later paths are compared with
        // it, so the pictures must share one folder.
        const QString folder =
            QFileInfo(QString::fromStdString(sent[0].params["output_path"].asString()))
                .absolutePath();
        std::vector<std::string> described;
        for (const standin::RequestRecord& r : (*standin)->requests()) {
            // Leaves out other requests, so the comparison below is about pictures and
            // calibrations and their order.
            if (r.method != "capture_image_auto_exposure" && r.method != "captureimage" &&
                r.method != "calibratelaser") {
                continue;
            }
            EXPECT_EQ(r.params["machine_name"].asString(), machineName());
            described.push_back(describe(r, folder));
        }
        // One picture without lasers serves as background for both calibrations. Laser 2 is the
        // left and laser 1 the right, and the left is calibrated before the right is captured.
        EXPECT_EQ(described,
                  (std::vector<std::string>{
                      "capture_image_auto_exposure <folder>/no_lasers.png",
                      "captureimage exposure 0.000000 laser 2 <folder>/left.png",
                      "calibratelaser laser 2 background_paths [<folder>/no_lasers.png;] "
                      "laser_paths [<folder>/left.png;]",
                      "captureimage exposure 0.000000 laser 1 <folder>/right.png",
                      "calibratelaser laser 1 background_paths [<folder>/no_lasers.png;] "
                      "laser_paths [<folder>/right.png;]",
                  }));
        EXPECT_TRUE(log.contains("Starting left calibration"));
        EXPECT_TRUE(log.contains("Starting right calibration"));
        if (archive) {
            EXPECT_TRUE(log.contains("Laser images will be archived to " + folder.toStdString()));
            // Sorted by name, not in the order the pictures were taken.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
                      (QStringList{"left.png", "no_lasers.png", "right.png"}));
            // The step leaves an archive where it is, so the test removes it before checking that
            // no folder remains.
            QDir(folder).removeRecursively();
        } else {
            EXPECT_FALSE(log.contains("Laser images will be archived"));
            // The folder is gone once the step has finished, while the step object itself is still
            // alive.
            EXPECT_FALSE(QFileInfo::exists(folder));
        }
        EXPECT_TRUE(transferFolders().isEmpty()) << transferFolders().join(" ").toStdString();
    }
}

TEST_F(ScanCalibrationStepsTest, AFailureOfEitherPartFailsTheLaserStepAndNothingFollowsIt) {
    struct Case {
        const char* method;
        // Shows how far the step got. A refused background leaves this empty. A refused capture or
        // calibration of the left laser leaves {2}, since laser 1 is never reached.
        std::vector<int> capturedLasers;  // captureimage's lasers, in order
    };
    const Case cases[] = {
        {"capture_image_auto_exposure", {}},
        {"captureimage", {2}},
        {"calibratelaser", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        (*standin)->clearAnswers();
        (*standin)->clearRequests();
        (*standin)->setAnswer(c.method, refusal());
        Scan::CalibrateLasersStepWidget step(*context);
        StepSignals ends(step);
        step.start();
        click(step, "CONTINUE");
        ASSERT_TRUE(waitUntil([&] { return !ends.events.empty(); }));
        // Gives a request wrongly sent after the failure time to arrive before the captures are
        // counted.
        settle();
        EXPECT_EQ(ends.events, std::vector<std::string>{"failed"});
        std::vector<int> lasers;
        for (const auto& r : requests("captureimage")) lasers.push_back(r.params["laser"].asInt());
        EXPECT_EQ(lasers, c.capturedLasers);
        EXPECT_TRUE(transferFolders().isEmpty());
    }
}

TEST_F(ScanCalibrationStepsTest, WithoutAFolderForItsPicturesTheLaserStepFails) {
    // A file where the temporary folder should be.
    const std::string blocked = temporaryPath().toStdString() + "/not-a-folder";
    testsupport::writeFile(blocked, "");
    testsupport::ScopedEnv env;
    // Qt takes its temporary folder from TMPDIR on Unix. The path names a file, so no folder can
    // be made inside it.
    env.set("TMPDIR", blocked);
    Scan::CalibrateLasersStepWidget step(*context);
    StepSignals ends(step);
    step.start();
    // Checked without a wait: the failure is reported from within start().
    EXPECT_EQ(ends.events, std::vector<std::string>{"failed"});
    EXPECT_TRUE(log.contains("Failed to create temporary directory")) << log.text();
    EXPECT_FALSE(step.isRunning());
}

TEST_F(ScanCalibrationStepsTest, TheLaserFailureStepRetriesOnItsButton) {
    Scan::CalibrateLasersFailedStepWidget step(*context);
    StepSignals ends(step);
    step.start();
    EXPECT_TRUE(visibleLabels(step).contains("Calibration Failed"));
    EXPECT_TRUE(
        visibleLabels(step).contains("An error occurred during laser calibration. Please retry."));
    click(step, "RETRY");
    // "RETRY" finishes this step, whereas on the job steps' error page it fails them: here the
    // failure is the whole page and the click completes it.
    EXPECT_EQ(ends.events, std::vector<std::string>{"finished"});
}

// The lasers asked for (velmarine_set_enabled_lasers), in order.
std::vector<int> laserRequests(scantest::ScannerFixture& f) {
    std::vector<int> lasers;
    for (const auto& r : f.requests("velmarine_set_enabled_lasers")) {
        // In the tests below, 3 is the request that switches the lasers on and 0 the one that
        // switches them off.
        lasers.push_back(r.params["laser"].asInt());
    }
    return lasers;
}

TEST_F(ScanCalibrationStepsTest,
       AligningGivesUpAfterTwentyRetriesASecondApartAndSwitchesTheLasersOff) {
    // Declared before the step, which is given a reference to it, so that it is destroyed after
    // the step.
    apptest::TestClock clock;
    (*standin)->setAnswer("velmarine_set_enabled_lasers", refusal());
    Scan::AlignLasersStepWidget step(*context, clock);
    StepSignals ends(step);
    step.start();
    // In round n there have been n requests. After 999 ms there are still n; the last millisecond
    // completes the second and lets the next one go. The 21st request thus follows the last round,
    // and its refusal ends the step.
    for (int attempt = 1; attempt <= 20; ++attempt) {
        SCOPED_TRACE(attempt);
        settle();
        ASSERT_EQ(laserRequests(*this), std::vector<int>(attempt, 3));
        // The retry waits its second.
        clock.advance(999ms);
        settle();
        ASSERT_EQ(laserRequests(*this).size(), std::size_t(attempt));
        clock.advance(1ms);
    }
    ASSERT_TRUE(waitUntil([&] { return !ends.events.empty(); }));
    EXPECT_EQ(ends.events, std::vector<std::string>{"failed"});
    EXPECT_TRUE(log.contains("Still couldn't turn on lasers. Giving up."));
    // The 21st refusal gives up instead of announcing another try, so there are 20 of these
    // messages for 21 requests.
    EXPECT_EQ(log.messagesContaining("Failed to turn on lasers. Trying again soon.").size(), 20u);
    // Off once at the end, and nothing after it.
    clock.advance(10s);
    settle();
    std::vector<int> expected(21, 3);
    expected.push_back(0);
    EXPECT_EQ(laserRequests(*this), expected);
}

TEST_F(ScanCalibrationStepsTest, AnAlignmentEndedWhileARetryWaitsNeverSwitchesTheLasersOnAgain) {
    apptest::TestClock clock;
    (*standin)->setAnswer("velmarine_set_enabled_lasers", refusal(1));
    Scan::AlignLasersStepWidget step(*context, clock);
    StepSignals ends(step);
    step.start();
    // This message tells that the refusal has arrived and the retry is waiting. Clicking earlier
    // would end the step before there was a retry to drop.
    ASSERT_TRUE(
        waitUntil([&] { return log.contains("Failed to turn on lasers. Trying again soon."); }));
    click(step, "DONE");
    EXPECT_EQ(ends.events, std::vector<std::string>{"finished"});
    // Well past the one second of the retry, so a retry left alive would fire here.
    clock.advance(5s);
    settle();
    // With just the first call refused, a stray retry would be accepted: it would add a 3 here and
    // leave the lasers on in the scanner's state.
    EXPECT_EQ(laserRequests(*this), (std::vector<int>{3, 0}));
    EXPECT_EQ(scannerState()["lasers"].asInt(), 0);
}

TEST_F(ScanCalibrationStepsTest, AligningRetriesPastFailuresAndTheLasersGoOffOnDone) {
    apptest::TestClock clock;
    (*standin)->setAnswer("velmarine_set_enabled_lasers", refusal(2));
    Scan::AlignLasersStepWidget step(*context, clock);
    StepSignals ends(step);
    std::vector<QPixmap> images;
    QObject::connect(context.get(), &Scan::Context::showInstructionalImage, &step,
                     [&](const QPixmap& p) { images.push_back(p); });
    step.start();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_FALSE(images[0].isNull());
    // Each round lets a refusal arrive and then passes the second before the next try. The first
    // two tries are refused and the third, sent by the second round, is accepted.
    for (int i = 0; i < 2; ++i) {
        settle();
        clock.advance(1s);
    }
    settle();
    EXPECT_EQ(laserRequests(*this), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(scannerState()["lasers"].asInt(), 3);
    EXPECT_EQ(log.messagesContaining("Failed to turn on lasers. Trying again soon.").size(), 2u);
    // Success doesn't end the step: the lasers stay on for the user to align until "DONE".
    EXPECT_TRUE(ends.events.empty());

    click(step, "DONE");
    settle();
    EXPECT_EQ(ends.events, std::vector<std::string>{"finished"});
    EXPECT_EQ(laserRequests(*this), (std::vector<int>{3, 3, 3, 0}));
    EXPECT_EQ(scannerState()["lasers"].asInt(), 0);
}

TEST_F(ScanCalibrationStepsTest, StoringTheCalibrationIsTriedThreeTimesAtMost) {
    struct Case {
        int refusals;
        const char* outcome;
        bool stored;
    };
    // The scanner keeps what was stored: the failure comes first.
    for (const Case& c :
         {Case{3, "failed", false}, Case{2, "finished", true}, Case{0, "finished", true}}) {
        SCOPED_TRACE(c.refusals);
        (*standin)->clearRequests();
        (*standin)->clearAnswers();
        if (c.refusals > 0)
            (*standin)->setAnswer("write_user_calibration_to_eeprom", refusal(c.refusals));
        Scan::WriteEepromCalibrationStepWidget step(*context);
        StepSignals ends(step);
        EXPECT_EQ(visibleButton(step, QString()), nullptr);
        step.start();
        ASSERT_TRUE(waitUntil([&] { return !ends.events.empty(); }));
        settle();
        EXPECT_EQ(ends.events, std::vector<std::string>{c.outcome});
        // One request more than there are refusals, but three at most: 3 refusals give min(4, 3) =
        // 3, 2 give 3 and 0 gives 1.
        EXPECT_EQ(requests("write_user_calibration_to_eeprom").size(),
                  std::size_t(std::min(c.refusals + 1, 3)));
        EXPECT_EQ(scannerState()["user_calibration"].asBool(), c.stored);
    }
}

TEST_F(ScanCalibrationStepsTest, ANewScannerThatGoesAwayFailsItsGreeting) {
    Scan::NewVelmarineStepWidget step(*context);
    StepSignals ends(step);
    step.start();
    EXPECT_TRUE(visibleLabels(step).contains("New Vantrell Velmarine"));
    (*standin)->detachScanner("ttyACM0");
    ASSERT_TRUE(waitUntil([&] { return !ends.events.empty(); }));
    // The greeting reports a lost scanner as failed, where a calibration step reports canceled;
    // whoever handles the steps has to expect both.
    EXPECT_EQ(ends.events, std::vector<std::string>{"failed"});
}

TEST_F(ScanCalibrationStepsTest, TheCompletionStepCountsTheScannerAsCalibrated) {
    // Makes the check after start() mean something: the step itself has to turn the selection
    // ready.
    ASSERT_FALSE(context->velmarineSelection().isReady());
    Scan::CalibrationCompleteStepWidget step(*context);
    step.start();
    EXPECT_TRUE(context->velmarineSelection().isReady());
    settle();
    // The step counts the scanner as calibrated on its own word, without reading the stored
    // calibration back.
    EXPECT_TRUE(requests("read_user_calibration_from_eeprom").empty());
}

}  // namespace
