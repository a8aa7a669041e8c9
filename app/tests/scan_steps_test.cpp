// The steps of a scan against the service stand-in that scans the object on
// its turntable: the first scan and an added one (the service methods in
// order, the titles the user sees, the scan list and what stays alive in the
// service), the texts of the scan-complete and scan-failed steps in every
// state, the countdown of a scan on the test's clock, and its cancel.

#include "scan_steps_fixture.h"
#include "test_clock.h"

#include <scan/anvora.h>
#include <scan/context.h>
#include <scan/icon_button.h>
#include <scan/library.h>
#include <scan/scan_and_mesh_step_widget.h>
#include <scan/settings.h>
#include <scan/side_bar.h>
#include <scan/step_widget.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>

#include <zaziv/mesh.h>

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using Scan::SideBar;
using scansteps::ScanStepsFixture;
using scansteps::TitleRecorder;
using namespace std::chrono_literals;
using Methods = std::vector<std::string>;

// Whether `part` appears in `whole` in order, not necessarily next to each
// other.
bool inOrder(const QStringList& whole, const QStringList& part) {
    // The index of the next item of part still to be found. With whole A, B, C, the part A, C
    // takes it to 1, 1, 2 and matches; the part C, A ends at 1 and does not. An empty part
    // matches.
    int at = 0;
    for (const QString& item : whole) {
        if (at < part.size() && item == part[at]) ++at;
    }
    return at == part.size();
}

// Buttons hidden within the step are passed over, so null means that the user is not offered that
// text. The text has to match exactly.
QAbstractButton* buttonWithText(const QWidget& step, const QString& text) {
    for (QAbstractButton* button : step.findChildren<QAbstractButton*>()) {
        if (button->text() == text && button->isVisibleTo(&step)) return button;
    }
    return nullptr;
}

// Looked up by name, because a step can hold other buttons, such as the ones buttonWithText finds.
QPushButton* actionButton(const QWidget& step) {
    return step.findChild<QPushButton*>(QStringLiteral("flatButton"));
}

class ScanStepsTest : public ScanStepsFixture {
protected:
    void SetUp() override {
        // The base has to run first: the side bar is built on the context, which does not exist
        // before it.
        ScanStepsFixture::SetUp();
        sideBar = std::make_unique<SideBar>(context());
        sideBar->resize(300, 700);
        sideBar->show();
    }
    // TearDown runs before the fixture's destructor, so the side bar is gone before the context it
    // was built on.
    void TearDown() override { sideBar.reset(); }

    Scan::StepWidget& step(SideBar::Step which) { return *sideBar->step(which); }
    // Gives an empty string while no step is current, which TitleRecorder leaves out.
    QString currentTitle() const {
        return sideBar->currentStep() ? titleOf(*sideBar->currentStep()) : QString();
    }
    // Gives false if the step has not come up within 120 seconds, so callers assert on the result.
    bool waitForStep(SideBar::Step which) {
        return testsupport::qt::waitUntil(
            [&] { return sideBar->currentStep() == sideBar->step(which); }, 120s);
    }

    std::unique_ptr<SideBar> sideBar;
};

// Runs one scan and then a second, cropped one in the same context, so the second part starts from
// the mesh and the cloud that the first one left.
TEST_F(ScanStepsTest,
       AFirstScanAndAnAddedOneRunTheServiceMethodsInOrderAndKeepOnlyWhatTheListHolds) {
    Scan::Anvora& anvora = context().anvora();
    {
        SCOPED_TRACE("first scan");
        TitleRecorder titles([this] { return currentTitle(); });
        step(SideBar::ScanAndMesh).start();
        ASSERT_TRUE(waitForStep(SideBar::ScanComplete))
            << titles.titles().join(" | ").toStdString();
        settle();

        EXPECT_EQ(scanRequests(),
                  (Methods{"point_cloud_create", "scan", "point_cloud_fine_alignment",
                           "point_cloud_process", "mesh_create", "mesh_reconstruct_point_cloud",
                           "mesh_save"}));
        EXPECT_TRUE(inOrder(titles.titles(),
                            {"Scanning", "Processing Points", "Generating Mesh", "Scan Complete!"}))
            << titles.titles().join(" | ").toStdString();
        // The first scan removes no outliers only when merging.
        EXPECT_EQ(paramsOf("point_cloud_process").at(0)["remove_outliers"].asInt(), 1);
        EXPECT_EQ(anvora.scanCount(), 1);
        ASSERT_TRUE(context().mesh());
        EXPECT_GT(context().mesh()->triangles().size(), 0u);
        // Compares the ids alive in the service with those the list holds, so a helper mesh or
        // cloud that the scan left behind would fail here.
        EXPECT_EQ(aliveMeshes(), (std::set<int>{anvora.mesh().id()}));
        EXPECT_EQ(aliveClouds(), (std::set<int>{anvora.pointCloud().id()}));
    }
    const brindlex::velmarine::MeshID firstMesh = anvora.mesh();
    const brindlex::velmarine::PointCloudID firstCloud = anvora.pointCloud();
    // Empties the request record, so index 0 below means the second scan's first request of a
    // method.
    standin->clearRequests();
    {
        SCOPED_TRACE("added scan, cropped at 150 mm");
        anvora.setCropTop(150.0f);
        context().settings().dontShowAnvoraCropWarning.setValue(true);
        TitleRecorder titles([this] { return currentTitle(); });
        // The cropped scan offers the crop's edit instead of the crop button.
        step(SideBar::ScanComplete).start();
        EXPECT_TRUE(buttonWithText(step(SideBar::ScanComplete), "(Edit Crop)"));
        QAbstractButton* add = buttonWithText(step(SideBar::ScanComplete), "Start Anvora");
        ASSERT_TRUE(add);
        add->click();
        ASSERT_TRUE(waitForStep(SideBar::AddToScan));
        actionButton(step(SideBar::AddToScan))->click();
        // Awaited on its own, to show that the click led into a new scan before the complete step
        // came back.
        ASSERT_TRUE(waitForStep(SideBar::ScanAndMesh));
        ASSERT_TRUE(waitForStep(SideBar::ScanComplete))
            << titles.titles().join(" | ").toStdString();
        settle();

        // The order has three parts. The earlier cloud is saved, then the new one is captured,
        // cleaned and cropped. Both are then loaded as two sides, aligned coarsely before finely,
        // and processed together. Last the mesh is rebuilt, cut twice, once for each end of the
        // crop, and saved.
        EXPECT_EQ(scanRequests(),
                  (Methods{"point_cloud_save", "point_cloud_create", "scan",
                           "point_cloud_fine_alignment", "point_cloud_process", "point_cloud_crop",
                           "point_cloud_load_from_id", "point_cloud_load_from_id",
                           "point_cloud_coarse_alignment", "point_cloud_fine_alignment",
                           "point_cloud_process", "mesh_create", "mesh_reconstruct_point_cloud",
                           "mesh_cut_plane", "mesh_cut_plane", "mesh_save"}));
        EXPECT_TRUE(
            inOrder(titles.titles(), {"Add Anvora", "Capturing Scan #2", "Merging Scan #2",
                                      "Processing Points", "Generating Mesh", "Merged Anvora"}))
            << titles.titles().join(" | ").toStdString();

        const int newCloud = paramsOf("scan").at(0)["point_cloud_id"].asInt();
        const Json::Value crop = paramsOf("point_cloud_crop").at(0);
        EXPECT_EQ(crop["point_cloud_id"].asInt(), newCloud);
        EXPECT_EQ(crop["side"].asInt(), 0);
        // The top is the value set above; the bottom was not set and stays at 0.
        EXPECT_DOUBLE_EQ(crop["bounding_cylinder_top"].asDouble(), 150.0);
        EXPECT_DOUBLE_EQ(crop["bounding_cylinder_bottom"].asDouble(), 0.0);
        EXPECT_DOUBLE_EQ(crop["bounding_cylinder_radius"].asDouble(), 123.5);
        const std::vector<Json::Value> loads = paramsOf("point_cloud_load_from_id");
        // The new scan to side 1, then the merged points before it to side 0.
        EXPECT_EQ(loads.at(0)["point_cloud_id"].asInt(), newCloud);
        EXPECT_EQ(loads.at(0)["destination_side"].asInt(), 1);
        // The earlier cloud is loaded into the new one, so the merged points end up under the new
        // id, and the first cloud keeps its own id for an undo.
        EXPECT_EQ(loads.at(1)["point_cloud_id"].asInt(), firstCloud.id());
        EXPECT_EQ(loads.at(1)["destination_point_cloud_id"].asInt(), newCloud);
        EXPECT_EQ(loads.at(1)["destination_side"].asInt(), 0);
        const std::vector<Json::Value> processes = paramsOf("point_cloud_process");
        // Outliers are removed from the single scan, but not again from the merged points.
        EXPECT_EQ(processes.at(0)["remove_outliers"].asInt(), 1);
        EXPECT_EQ(processes.at(1)["remove_outliers"].asInt(), 0);
        // The normals face each other, up from z = 0 and down from z = 150, so the two planes
        // enclose the band that the crop keeps.
        const std::vector<Json::Value> planes = paramsOf("mesh_cut_plane");
        EXPECT_DOUBLE_EQ(planes.at(0)["plane"]["point"][2].asDouble(), 0.0);
        EXPECT_DOUBLE_EQ(planes.at(0)["plane"]["normal"][2].asDouble(), 1.0);
        EXPECT_DOUBLE_EQ(planes.at(1)["plane"]["point"][2].asDouble(), 150.0);
        EXPECT_DOUBLE_EQ(planes.at(1)["plane"]["normal"][2].asDouble(), -1.0);

        EXPECT_EQ(anvora.scanCount(), 2);
        EXPECT_EQ(anvora.pointCloud().id(), newCloud);
        EXPECT_TRUE(anvora.canUndo());
        // The first scan's pair stays for the undo; nothing else is alive.
        EXPECT_EQ(aliveMeshes(), (std::set<int>{firstMesh.id(), anvora.mesh().id()}));
        EXPECT_EQ(aliveClouds(), (std::set<int>{firstCloud.id(), newCloud}));
    }
}

TEST_F(ScanStepsTest, AFailedFirstScanShowsTheFailedStepAndLeavesNothingInTheService) {
    // This method comes after the cloud was created and scanned, so the failure leaves something
    // to clean up.
    standin->refuse("point_cloud_process");
    step(SideBar::ScanAndMesh).start();
    ASSERT_TRUE(waitForStep(SideBar::ScanFailed));
    settle();
    EXPECT_EQ(visibleTexts(step(SideBar::ScanFailed)), (QStringList{"Scan Failed", "RETRY SCAN"}));
    EXPECT_EQ(context().anvora().scanCount(), 0);
    EXPECT_EQ(aliveMeshes(), std::set<int>());
    EXPECT_EQ(aliveClouds(), std::set<int>());

    // Retrying goes back to the start of a scan.
    standin->clearAnswers();
    actionButton(step(SideBar::ScanFailed))->click();
    // Checked without waiting, so the change of step has to happen within the click.
    EXPECT_EQ(sideBar->currentStep(), sideBar->step(SideBar::Preset));
}

TEST_F(ScanStepsTest, AFailedAddedScanKeepsThePreviousResultAndSaysSo) {
    step(SideBar::ScanAndMesh).start();
    ASSERT_TRUE(waitForStep(SideBar::ScanComplete));
    const brindlex::velmarine::MeshID firstMesh = context().anvora().mesh();
    const brindlex::velmarine::PointCloudID firstCloud = context().anvora().pointCloud();

    // Coarse alignment takes place only in a merge, so the new capture itself succeeds and the
    // failure comes when it is joined to the first scan.
    standin->refuse("point_cloud_coarse_alignment");
    step(SideBar::AddToScan).start();
    actionButton(step(SideBar::AddToScan))->click();
    ASSERT_TRUE(waitForStep(SideBar::ScanAndMesh));
    // The failure leads here and not to ScanFailed, because there is an earlier result to go back
    // to.
    ASSERT_TRUE(waitForStep(SideBar::ScanComplete));
    settle();

    EXPECT_EQ(titleOf(step(SideBar::ScanComplete)), "Anvora Failed");
    EXPECT_TRUE(visibleTexts(step(SideBar::ScanComplete))
                    .contains("Sorry, scan #2 failed to merge correctly. We're reverting to your "
                              "previous scan."));
    EXPECT_EQ(context().anvora().scanCount(), 1);
    EXPECT_EQ(context().anvora().mesh(), firstMesh);
    ASSERT_TRUE(context().mesh());
    // The second scan's cloud existed before the merge failed; its id must be gone here, and the
    // first pair must be untouched.
    EXPECT_EQ(aliveMeshes(), (std::set<int>{firstMesh.id()}));
    EXPECT_EQ(aliveClouds(), (std::set<int>{firstCloud.id()}));
}

// The scan list in one of the states the scan-complete step tells apart,
// with a mesh shown.
struct CompleteState {
    const char* name;
    // Fills the scan list, which the test has emptied just before.
    std::function<void(Scan::Anvora&)> setUp;
    // The exact texts from top to bottom, in the form visibleTexts gives them.
    QStringList texts;
};

TEST_F(ScanStepsTest, TheScanCompleteStepTellsEachStateOfTheScanList) {
    const QString mesh = writeBoxStl("box.stl", 40.0f);
    // Ids the list only counts; the service never made them.
    const auto add = [](Scan::Anvora& anvora, int id) {
        anvora.addScan(brindlex::velmarine::PointCloudID(9000 + id),
                       brindlex::velmarine::MeshID(9000 + id));
    };
    const QString firstInfo =
        "Didn't capture parts of your object? Rescan from a new angle and we'll combine it with "
        "your current scan.";
    // A lone scan offers the name prompt and a restart. Once a second scan was tried, a summary
    // line with "(edit)" takes their place, even when the count is back at 1. Discarding is
    // offered in the merged state alone. The failed and the discarded texts name scan #2 although
    // the list counts 1.
    const std::vector<CompleteState> states = {
        {"one scan",
         [&](Scan::Anvora& a) { add(a, 1); },
         {"Scan Complete!", "Name your scan:", "This file will be saved to your Things folder.",
          firstInfo, "Start Anvora",
          "Crop the scan area to remove any unwanted sections at the top or bottom of your scan.",
          "Crop Scan Area", "<< Restart Scan", "FINISH SCAN"}},
        {"one cropped scan",
         [&](Scan::Anvora& a) {
             add(a, 1);
             // Setting one end of the crop is enough to swap the crop button for the notice with
             // "(Edit Crop)".
             a.setCropBottom(12.0f);
         },
         {"Scan Complete!", "Name your scan:", "This file will be saved to your Things folder.",
          "Scan area cropped!", "(Edit Crop)", firstInfo, "Start Anvora", "<< Restart Scan",
          "FINISH SCAN"}},
        {"two merged scans",
         [&](Scan::Anvora& a) {
             add(a, 1);
             add(a, 2);
         },
         {"Merged Anvora", "Name: My Scan 1 <br>Scans: 2 ", "(edit)",
          "This file will be saved to your Things folder.",
          "Unification sequence complete! Your Anvora is shown on the right. Still missing "
          "details? You can scan again from another angle.",
          "Add Another Scan", "<< Discard Scan #2", "FINISH SCAN"}},
        {"a failed added scan",
         [&](Scan::Anvora& a) {
             add(a, 1);
             // Marks the failure without adding a scan: the count stays 1, and the text names #2,
             // the scan that would have come next.
             a.markAddFailed();
         },
         {"Anvora Failed", "Name: My Scan 1 <br>Scans: 1 ", "(edit)",
          "This file will be saved to your Things folder.",
          "Sorry, scan #2 failed to merge correctly. We're reverting to your previous scan.",
          "Add Another Scan", "FINISH SCAN"}},
        {"a discarded scan",
         [&](Scan::Anvora& a) {
             add(a, 1);
             add(a, 2);
             a.discardLast();
         },
         {"Discarded Anvora", "Name: My Scan 1 <br>Scans: 1 ", "(edit)",
          "This file will be saved to your Things folder.", "Scan #2 was discarded.",
          "Add Another Scan", "FINISH SCAN"}},
    };
    for (const CompleteState& state : states) {
        SCOPED_TRACE(state.name);
        Scan::Anvora& anvora = context().anvora();
        // The states share one context, so without this the scans of the previous state would
        // still count.
        anvora.reset();
        // The suggested name is this count plus one, so 0 gives the "My Scan 1" of the expected
        // texts.
        context().settings().totalScanCount.setValue(0);
        context().loadMesh(mesh);
        state.setUp(anvora);
        Scan::StepWidget& complete = step(SideBar::ScanComplete);
        complete.start();
        ASSERT_TRUE(complete.isRunning());
        // Applies the pending layout now, since visibleTexts sorts by the positions of the
        // widgets.
        complete.layout()->activate();
        EXPECT_EQ(visibleTexts(complete), state.texts);
        // Ends the step without asking it and without a signal, so the next state starts from an
        // idle step.
        complete.forceCancel();
    }
}

TEST_F(ScanStepsTest, TheScanNameShowsInTheSummaryAsTypedNotAsMarkup) {
    context().loadMesh(writeBoxStl("box.stl", 40.0f));
    Scan::Anvora& anvora = context().anvora();
    anvora.addScan(brindlex::velmarine::PointCloudID(9001), brindlex::velmarine::MeshID(9001));
    // The second scan is needed: with a single one the step shows the name prompt and not the
    // summary.
    anvora.addScan(brindlex::velmarine::PointCloudID(9002), brindlex::velmarine::MeshID(9002));
    Scan::StepWidget& complete = step(SideBar::ScanComplete);
    complete.start();
    auto* name = complete.findChild<QLineEdit*>();
    ASSERT_TRUE(name);
    name->setText("<b>Vase</b> & <i>co</i>");
    // Coming back to the step keeps the name and shows it in the summary.
    complete.start();
    QLabel* summary = nullptr;
    for (QLabel* label : complete.findChildren<QLabel*>()) {
        if (label->text().startsWith("Name: ")) summary = label;
    }
    ASSERT_TRUE(summary);
    QTextDocument shown;
    // The label holds HTML, so it is rendered before it is compared. A name put in unescaped would
    // lose its tags and read "Name: Vase & co". The break tag in the summary becomes the line
    // break.
    shown.setHtml(summary->text());
    EXPECT_EQ(shown.toPlainText(), "Name: <b>Vase</b> & <i>co</i> \nScans: 2 ");
    complete.forceCancel();
}

TEST_F(ScanStepsTest, FinishingPlacesTheScanOnThePlatformAndSavesItUnderItsName) {
    const QString box = writeBoxStl("box.stl", 40.0f);
    context().loadMesh(box);
    Scan::Anvora& anvora = context().anvora();
    // The mesh is really loaded into the service, because finishing sends its id with
    // mesh_place_on_platform. For the cloud a made-up id will do.
    anvora.addScan(brindlex::velmarine::PointCloudID(9001), loadServiceMesh(box));
    context().settings().totalScanCount.setValue(6);
    // The share dialog that the finished step offers at once is not this
    // test's business.
    context().settings().autoShowShareDialog.setValue(false);
    Scan::StepWidget& complete = step(SideBar::ScanComplete);
    complete.start();
    EXPECT_EQ(complete.findChild<QLineEdit*>()->text(), "My Scan 7");
    // Drops the requests made by loadServiceMesh, which would otherwise stand ahead of the two
    // expected ones.
    standin->clearRequests();
    QSignalSpy saved(&context().library(), &Scan::Library::lastScanArchivePathChanged);
    // Printed with the check on saved, to show what was logged if no archive was written.
    testsupport::LogCapture log;

    actionButton(complete)->click();
    ASSERT_TRUE(waitForStep(SideBar::ScanFinished));
    settle();
    EXPECT_EQ(scanRequests(), (Methods{"mesh_place_on_platform", "mesh_save"}));
    EXPECT_EQ(paramsOf("mesh_place_on_platform").at(0)["mesh_id"].asInt(), anvora.mesh().id());
    ASSERT_EQ(saved.count(), 1) << log.text();
    const QFileInfo archive(saved.at(0).at(0).toString());
    EXPECT_EQ(archive.fileName(), "My Scan 7.zaziv");
    EXPECT_TRUE(archive.isFile());
}

TEST_F(ScanStepsTest, RestartingAsksBeforeTheScanIsDiscarded) {
    context().loadMesh(writeBoxStl("box.stl", 40.0f));
    context().anvora().addScan(brindlex::velmarine::PointCloudID(9001),
                               brindlex::velmarine::MeshID(9001));
    Scan::StepWidget& complete = step(SideBar::ScanComplete);
    complete.start();
    testsupport::qt::ModalAnswerer answers;
    // One answer for each click, used in this order. They are queued up front because a click does
    // not return until its dialog is closed.
    answers.pressCaption("&Cancel").pressCaption("&Discard Scan");
    QAbstractButton* restart = buttonWithText(complete, "<< Restart Scan");
    ASSERT_TRUE(restart);
    restart->click();
    EXPECT_EQ(answers.last().title, "Discard scan?");
    EXPECT_TRUE(complete.isRunning());
    restart->click();
    EXPECT_FALSE(complete.isRunning());
    // Back to the start of a new scan.
    EXPECT_EQ(sideBar->currentStep(), sideBar->step(SideBar::Preset));
}

// The text under the progress bar of the scan step.
QString timeRemaining(const QWidget& step) {
    // The label is found by its first words; without such a label the result is an empty string.
    for (QLabel* label : step.findChildren<QLabel*>()) {
        if (label->text().startsWith("Time remaining: ")) return label->text();
    }
    return QString();
}

// Uses ScanStepsFixture directly, so the step runs alone, without a side bar that reacts to it.
TEST_F(ScanStepsFixture, TheCountdownRunsOnItsClockToZeroAndStopsWithTheScan) {
    apptest::TestClock clock;
    // A held job does not finish by itself, so the scan stays in progress while the test moves the
    // clock.
    standin->holdJobs("scan");
    Scan::ScanAndMeshStepWidget step(context(), clock);
    step.start();
    // The scan has to be under way, with its replies handled, before the clock is moved.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return !paramsOf("scan").empty(); }));
    settle();
    EXPECT_EQ(titleOf(step), "Scanning");

    struct Tick {
        // The total time on the clock, not the time since the previous row.
        std::chrono::milliseconds elapsed;
        QString text;
    };
    const std::vector<Tick> ticks = {
        {1s, "Time remaining: 9 minutes"},
        {8min, "Time remaining: 1 minute"},
        {8min + 15s, "Time remaining: less than 30 seconds"},
        {8min + 25s, "Time remaining: a few seconds"},
        {8min + 35s, "Time remaining: a few seconds"},
        {9min, "Time remaining: a few seconds"},
    };
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(tick.elapsed.count());
        // Turns the total into a step: going from 1 s to 8 min advances the clock by 7 min 59 s.
        // The rows have to rise, or the step would be negative.
        clock.advance(tick.elapsed - clock.elapsed());
        EXPECT_EQ(timeRemaining(step), tick.text);
    }

    // Canceling the first scan ends the step with the job canceled in the
    // service and the time it ran in the log.
    testsupport::LogCapture log;
    testsupport::qt::ModalAnswerer answers;
    answers.pressCaption("&Cancel Scan");
    QSignalSpy canceled(&step, &Scan::StepWidget::canceled);
    actionButton(step)->click();
    EXPECT_EQ(answers.last().title, "Cancel in-progress scan?");
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_FALSE(step.isRunning());
    // The clock still stands at the last row, 9 min, which is written as 9:00.
    EXPECT_EQ(log.messagesContaining("Actual scan time: "),
              (std::vector<std::string>{"Actual scan time: 9:00"}));
    // The request reaches the service some time after the click has returned, so it is waited for.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return !paramsOf("canceljob").empty(); }));
    // The countdown has stopped.
    clock.advance(1min);
    EXPECT_EQ(timeRemaining(step), "Time remaining: a few seconds");
}

TEST_F(ScanStepsFixture, KeepScanningLeavesTheScanRunning) {
    standin->holdJobs("scan");
    Scan::ScanAndMeshStepWidget step(context());
    step.start();
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return !paramsOf("scan").empty(); }));
    testsupport::qt::ModalAnswerer answers;
    // Two answers, because the button and the direct call to cancel() each bring up the question.
    answers.pressCaption("&Keep Scanning").pressCaption("&Keep Scanning");
    actionButton(step)->click();
    EXPECT_EQ(step.cancel(), Scan::StepWidget::Refused);
    EXPECT_TRUE(step.isRunning());
    EXPECT_EQ(answers.pending(), 0);
    // A canceljob sent by either attempt would have arrived after this, so the empty list below is
    // proof that none was sent.
    settle();
    EXPECT_TRUE(paramsOf("canceljob").empty());
    // Ends the step without another question, for which no answer is queued.
    step.forceCancel();
}

}  // namespace
