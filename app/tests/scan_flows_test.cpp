// The scanning flows against the service stand-in with a simulated scanner:
// the scan flow's progress, the arguments its scan is sent with and its
// failures; the reconstruct flow's calls; the point-cloud save-and-show
// flow's folders and failures.

#include <app_support/program_home.h>
#include <scan/context.h>
#include <scan/library.h>
#include <scan/parameter_set.h>
#include <scan/preset.h>
#include <scan/reconstruct_flow.h>
#include <scan/save_and_show_mesh_flow.h>
#include <scan/save_and_show_point_cloud_flow.h>
#include <scan/scan_flow.h>
#include <scan/settings.h>
#include <scan/velmarine_selection.h>
#include <shell/initialize.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>

#include <brindlex-ui/methods/point_cloud_create.h>
#include <brindlex-ui/service/brindlex_qt.h>

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using brindlex::velmarine::MeshID;
using brindlex::velmarine::PointCloudID;
using testsupport::qt::waitUntil;

// A window's context without a view, on the stand-in's scanner (small
// camera frames, quick job steps).
class ScanFlowsTest : public ::testing::Test {
protected:
    // Static because it is called in the initializer of the standin member, before the fixture's
    // constructor body runs. Appending to the missing frame_size turns it into an array, here
    // [320, 240].
    static standin::Scenario scenario() {
        Json::Value scanner(Json::objectValue);
        scanner["frame_size"].append(320);
        scanner["frame_size"].append(240);
        standin::Scenario s = standin::Scenario::withScanner(scanner);
        s.settings.jobStepMs = 10;
        return s;
    }

    // The connection is opened before the context is built on it. The final wait matters to the
    // tests: a scan is sent with the selected scanner's name, which is there only once the
    // selection is connected.
    ScanFlowsTest() {
        initializeResources();
        connection.connectToDaemon(*standin.clientAddress());
        context = std::make_unique<Scan::Context>(standin.address(), connection, nullptr, nullptr,
                                                  nullptr);
        EXPECT_TRUE(waitUntil([&] { return context->velmarineSelection().isConnected(); }));
    }

    // A round trip on the connection the flows use: when its answer is back, the service has
    // received what was sent before it.
    void settle() { ASSERT_TRUE(testsupport::qt::sentinelRoundTrip(connection.jsonRpc())); }

    // The requests of a method the service received, in order.
    std::vector<standin::RequestRecord> requests(const std::string& method) {
        // Without settling first, a request still on its way would be missing from the record, and
        // a check that something was not sent could pass too early.
        settle();
        std::vector<standin::RequestRecord> found;
        for (const standin::RequestRecord& r : standin->requests()) {
            if (r.method == method) found.push_back(r);
        }
        return found;
    }

    // The id of the scan job once the service started it.
    int scanJobId() {
        // -1 means no job yet. The loop does not stop at a match, so with several scan jobs the
        // last one listed wins; tests that use it run a single scan. A finished job is found too,
        // as long as the connection still lists it.
        int id = -1;
        EXPECT_TRUE(waitUntil([&] {
            for (const brindlex::Job& job : connection.jobs()) {
                if (job.type() == brindlex::Job::SCAN_JOB) id = job.id();
            }
            return id >= 0;
        }));
        return id;
    }

    // A new empty cloud of the service.
    PointCloudID newCloud() {
        // The method object must live until its answer has arrived, so the wait happens inside
        // this function. If no answer comes, value(0) on the empty spy yields a default id instead
        // of reading past the end.
        brindlex::methods::qt::PointCloudCreate create;
        QSignalSpy made(&create, &brindlex::methods::qt::PointCloudCreate::pointCloudIdReceived);
        create.invoke(connection.jsonRpc());
        EXPECT_TRUE(waitUntil([&] { return made.size() == 1; }));
        return made.value(0).value(0).value<PointCloudID>();
    }

    // A cloud scanned in few steps.
    PointCloudID scannedCloud() {
        // The step setting stays at 16 for the rest of the test. The scan runs to its end unaided,
        // so this must not be called while scan jobs are held.
        context->settings().scanStepsPerRotation.setValue(16);
        Scan::ScanFlow flow(*context);
        QSignalSpy finished(&flow, &Scan::ScanFlow::finished);
        flow.start();
        EXPECT_TRUE(waitUntil([&] { return finished.size() == 1; }));
        return finished.value(0).value(0).value<PointCloudID>();
    }

    // The report fractions of a scan: from the first above 0, each once.
    static std::vector<double> distinctFractions(const std::vector<double>& fractions) {
        // Zeros and direct repeats are dropped: 0, 0, 0.1, 0.1, 0.2 becomes 0.1, 0.2. Only
        // neighbours are compared, so progress that falls back, as in 0.5, 0.4, 0.5, stays visible
        // and fails the comparison.
        std::vector<double> distinct;
        for (double f : fractions) {
            if (f > 0 && (distinct.empty() || distinct.back() != f)) distinct.push_back(f);
        }
        return distinct;
    }

    // The order is the one the parts depend on: the service before the connection to it, and both
    // before the context. Destruction runs the other way round.
    apptest::ProgramHome home;
    testsupport::Standin standin{scenario()};
    brindlex::BrindlexQt connection;
    std::unique_ptr<Scan::Context> context;
};

// Steps the held scan job to its end, collecting every report of the flow.
struct ScanRun {
    // fractions and pointCounts get one entry per progress report, so equal indexes belong
    // together. events puts the reports and the final signal in one sequence, which shows what
    // came last.
    std::vector<double> fractions;
    std::vector<std::size_t> pointCounts;
    std::vector<std::string> events;
};

class ScanFlowRunTest : public ScanFlowsTest {
protected:
    ScanRun run(Scan::ScanFlow& flow) {
        ScanRun seen;
        QObject::connect(&flow, &Scan::ScanFlow::progressChanged,
                         [&](const brindlex::ScanPointCloud& points, double fraction) {
                             seen.fractions.push_back(fraction);
                             seen.pointCounts.push_back(points.size());
                             // Keeps the address of the list, not a copy, so that tests can tell
                             // whether the flow hands out the job's own list.
                             lastPoints = &points;
                             seen.events.push_back("progress");
                         });
        QObject::connect(&flow, &Scan::ScanFlow::finished, [&](const PointCloudID& cloud) {
            finishedCloud = cloud;
            seen.events.push_back("finished");
        });
        QObject::connect(&flow, &Scan::ScanFlow::failed, [&] { seen.events.push_back("failed"); });
        // Has to come before start(), or the job would advance on its own and reports could merge.
        standin->holdJobs("scan");
        flow.start();
        const int job = scanJobId();
        // Each step handled before the next, so that every report is read
        // once.
        settle();
        while (standin->stepJob(job)) settle();
        // The last step's report can arrive before the final signal, so the run counts as over
        // once something other than progress was recorded.
        EXPECT_TRUE(waitUntil([&] { return seen.events.back() != "progress"; }));
        return seen;
    }

    const brindlex::ScanPointCloud* lastPoints = nullptr;
    PointCloudID finishedCloud;
};

TEST_F(ScanFlowRunTest, BothLasersFillTheRightPassFirstThenTheLeftToTheWhole) {
    Scan::ScanFlow flow(*context);
    const ScanRun seen = run(flow);

    // Steps of 20 % in each pass: the right laser's give 0.1 to 0.5 (40 %
    // is 0.2), the left's ("left_scan") 0.6 to 1.0 (40 % is 0.7).
    const std::vector<double> distinct = distinctFractions(seen.fractions);
    // Five steps in each of two passes. A laser's percentage covers half the scale: 20 % of the
    // first pass is 0.1, and 40 % of the second is 0.5 + 0.2 = 0.7.
    ASSERT_EQ(distinct.size(), 10u);
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        EXPECT_DOUBLE_EQ(distinct[i], (i + 1) / 10.0);
    }
    EXPECT_DOUBLE_EQ(seen.fractions.back(), 1.0);
    EXPECT_EQ(seen.events.back(), "finished");
    // A progress report directly before the end means that just one final signal was sent.
    EXPECT_EQ(seen.events.at(seen.events.size() - 2), "progress");

    // The points grow with every report and are the job's, none twice.
    EXPECT_TRUE(std::is_sorted(seen.pointCounts.begin(), seen.pointCounts.end()));
    EXPECT_GT(seen.pointCounts.back(), seen.pointCounts.front());
    ASSERT_NE(lastPoints, nullptr);
    // The ended job is still listed by the connection, so its points can be compared with the list
    // that was reported.
    EXPECT_EQ(*lastPoints, connection.jobFromID(scanJobId()).progress().points);

    // The cloud reported is the one the scan filled.
    const auto scans = requests("scan");
    ASSERT_EQ(scans.size(), 1u);
    EXPECT_TRUE(finishedCloud.valid());
    EXPECT_EQ(scans[0].params["point_cloud_id"].asInt(), finishedCloud.id());
    EXPECT_EQ(requests("point_cloud_create").size(), 1u);
    // A successful scan keeps its cloud; destroying it is reserved for the failures tested further
    // down.
    EXPECT_TRUE(requests("point_cloud_destroy").empty());
}

TEST_F(ScanFlowRunTest, OneLaserReportsThePercentAsItIs) {
    // With a single laser there is one pass and nothing to halve: 20 % is reported as 0.2, not
    // 0.1. The default choice uses both lasers.
    context->parameters.scan.laser = brindlex::velmarine::LEFT_LASER;
    Scan::ScanFlow flow(*context);
    const ScanRun seen = run(flow);
    const std::vector<double> expected{0.2, 0.4, 0.6, 0.8, 1.0};
    EXPECT_EQ(distinctFractions(seen.fractions), expected);
    EXPECT_EQ(seen.events.back(), "finished");
}

TEST_F(ScanFlowRunTest, TheLiveListIsShownWithoutACopy) {
    Scan::ScanFlow flow(*context);
    QObject::connect(
        &flow, &Scan::ScanFlow::progressChanged,
        [&](const brindlex::ScanPointCloud& points, double) { context->showPointCloud(points); });
    run(flow);
    ASSERT_NE(lastPoints, nullptr);
    // Compares addresses, not contents: equal points in a copy would fail. Copying the growing
    // list at each report is what this guards against.
    EXPECT_EQ(&context->pointCloudNode()->points(), lastPoints);
    EXPECT_FALSE(lastPoints->empty());
}

// The scan's arguments: the preset's threshold or the overrides, the
// scanner, the settings' steps and archive switches.
TEST_F(ScanFlowsTest, TheScanIsSentWithThePresetsThresholdOrTheOverrides) {
    struct Case {
        const char* name;
        bool override;
        bool archive;
        int threshold;
        double exposure;
    };
    const Case cases[] = {
        {"the preset's threshold, default exposure", false, false, 130, 0.0},
        {"the overrides", true, false, 321, 0.25},
        {"archived images", false, true, 130, 0.0},
    };
    context->settings().scanStepsPerRotation.setValue(400);
    context->setPreset(Scan::Preset::allPresets().at(1));  // Medium: 130
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves just this case's scan in the record, so that scans[0] is the right one.
        standin->clearRequests();
        // The override values are set in all three cases, and only this switch decides whether
        // they count. In the first case 321 is stored, yet the preset's 130 is sent with exposure
        // 0; in the second 321 and 0.25 are sent.
        context->parameters.overridePreset = c.override;
        context->parameters.intensityThresholdOverride = 321;
        context->parameters.exposureOverride = 0.25f;
        context->settings().archiveScanImages.setValue(c.archive);
        Scan::ScanFlow flow(*context);
        QSignalSpy finished(&flow, &Scan::ScanFlow::finished);
        flow.start();
        ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
        const auto scans = requests("scan");
        ASSERT_EQ(scans.size(), 1u);
        const Json::Value& p = scans[0].params;
        EXPECT_EQ(p["machine_name"].asString(), context->velmarineSelection().machineName().name());
        EXPECT_EQ(p["intensity_threshold"].asInt(), c.threshold);
        EXPECT_DOUBLE_EQ(p["exposure"].asDouble(), c.exposure);
        EXPECT_EQ(p["steps_per_rotation"].asInt(), 400);
        // The default laser choice, both lasers, is sent as 3.
        EXPECT_EQ(p["laser"].asInt(), 3);
        EXPECT_DOUBLE_EQ(p["bounding_cylinder_top"].asDouble(), 254.0);
        EXPECT_DOUBLE_EQ(p["bounding_cylinder_radius"].asDouble(), 125.0);
        EXPECT_EQ(p["archive_images"].asInt(), c.archive ? 1 : 0);
        EXPECT_EQ(p["archive_point_clouds"].asInt(), 0);
        const QString archive = QString::fromStdString(p["archive_path"].asString());
        if (c.archive) {
            // Kept after the scan, for whoever looks into it.
            EXPECT_TRUE(QFileInfo(archive).isDir());
            // The flow leaves the archive folder behind, so the test has to remove it.
            QDir(archive).removeRecursively();
        } else {
            EXPECT_TRUE(archive.isEmpty());
        }
    }
    // The stored defaults are as they were.
    EXPECT_EQ(context->parameters.scan.intensityThreshold.value(), 200);
    EXPECT_FALSE(context->parameters.scan.pointCloud.valid());
}

TEST_F(ScanFlowsTest, ARefusedScanOrAFailedJobDestroysTheHalfMadeCloud) {
    for (const char* how : {"refused", "job failed"}) {
        SCOPED_TRACE(how);
        standin->clearRequests();
        // Two different failures: here the service turns the scan call down and no job exists; in
        // the other pass the call succeeds and the job ends as FAILED.
        if (std::string(how) == "refused") {
            standin->refuse("scan");
        } else {
            // Lifts the refusal left from the first pass. Without this the second scan would be
            // refused as well and the failed job never tried.
            standin->clearAnswers();
            standin->setJobOutcome("scan", "FAILED");
        }
        Scan::ScanFlow flow(*context);
        QSignalSpy failed(&flow, &Scan::ScanFlow::failed);
        QSignalSpy finished(&flow, &Scan::ScanFlow::finished);
        flow.start();
        ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
        const auto scans = requests("scan");
        const auto destroys = requests("point_cloud_destroy");
        ASSERT_EQ(scans.size(), 1u);
        ASSERT_EQ(destroys.size(), 1u);
        // The destroyed cloud must be the one made for this scan. Both ids come from the recorded
        // requests, as the flow does not report the cloud when it fails.
        EXPECT_EQ(destroys[0].params["point_cloud_id"], scans[0].params["point_cloud_id"]);
        EXPECT_EQ(finished.size(), 0);
        // Checked again after the requests were read, which settles the connection, so a second
        // failed signal would be noticed.
        EXPECT_EQ(failed.size(), 1);
    }
}

TEST_F(ScanFlowsTest, ACanceledScanEndsWithoutASignal) {
    // The job is held so that it is still running when it is canceled.
    standin->holdJobs("scan");
    Scan::ScanFlow flow(*context);
    QSignalSpy failed(&flow, &Scan::ScanFlow::failed);
    QSignalSpy finished(&flow, &Scan::ScanFlow::finished);
    QSignalSpy progress(&flow, &Scan::ScanFlow::progressChanged);
    flow.start();
    const int job = scanJobId();
    // A first report proves that the flow is following its job, so the cancel concerns a scan in
    // progress.
    ASSERT_TRUE(waitUntil([&] { return progress.size() > 0; }));
    flow.cancel();
    // Waits for the service's own word that the job was canceled. From then on a flow that took
    // this for a failure would have its chance to signal, and settle() below lets it.
    ASSERT_TRUE(
        waitUntil([&] { return connection.jobFromID(job).conclusion() == brindlex::CANCELED; }));
    EXPECT_EQ(requests("canceljob").size(), 1u);
    settle();
    EXPECT_EQ(failed.size() + finished.size(), 0);
}

TEST_F(ScanFlowsTest, EachReconstructionCreatesOneMeshAndFillsItFromTheCloud) {
    // One flow object serves both runs, so the test also covers that nothing of the first mesh
    // carries over to the second.
    Scan::ReconstructFlow flow(*context);
    std::vector<MeshID> meshes;
    QObject::connect(&flow, &Scan::ReconstructFlow::finished,
                     [&](const MeshID& mesh) { meshes.push_back(mesh); });
    // Both clouds are scanned before the record is cleared, so that only the reconstructions'
    // requests are counted.
    const PointCloudID clouds[] = {scannedCloud(), scannedCloud()};
    standin->clearRequests();
    Scan::ParameterSet set;
    set.reconstruction.maxOctreeDepth = brindlex::MaxOctreeDepth(6);
    flow.start(set.reconstruction, clouds[0]);
    // The reconstruction may take long, so the wait is given two minutes.
    ASSERT_TRUE(waitUntil([&] { return meshes.size() == 1; }, std::chrono::minutes(2)));
    set.reconstruction.maxOctreeDepth = brindlex::MaxOctreeDepth(5);
    flow.start(set.reconstruction, clouds[1]);
    ASSERT_TRUE(waitUntil([&] { return meshes.size() == 2; }, std::chrono::minutes(2)));

    EXPECT_TRUE(meshes[0].valid());
    EXPECT_TRUE(meshes[1].valid());
    EXPECT_NE(meshes[0], meshes[1]);
    EXPECT_EQ(requests("mesh_create").size(), 2u);
    // Exactly the two reported meshes exist at the service: neither was destroyed and no extra one
    // was left over.
    EXPECT_EQ(standin.aliveMeshes(), (std::vector<int>{meshes[0].id(), meshes[1].id()}));
    const auto reconstructions = requests("mesh_reconstruct_point_cloud");
    ASSERT_EQ(reconstructions.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const Json::Value& p = reconstructions[i].params;
        EXPECT_EQ(p["mesh_id"].asInt(), meshes[i].id());
        EXPECT_EQ(p["point_cloud_id"].asInt(), clouds[i].id());
        // The depths were 6 and then 5, which 6 - i reproduces. The values below were never set
        // here; they are the defaults of the parameter set.
        EXPECT_EQ(p["max_octree_depth"].asInt(), 6 - i);
        EXPECT_EQ(p["min_octree_depth"].asInt(), 5);
        EXPECT_DOUBLE_EQ(p["scale"].asDouble(), 1.25);
        EXPECT_EQ(p["make_manifold"].asInt(), 1);
    }
}

TEST_F(ScanFlowsTest, ARefusedReconstructionFails) {
    standin->refuse("mesh_reconstruct_point_cloud");
    Scan::ReconstructFlow flow(*context);
    QSignalSpy failed(&flow, &Scan::ReconstructFlow::failed);
    QSignalSpy finished(&flow, &Scan::ReconstructFlow::finished);
    // No cloud with the id 5 has to exist, because the service refuses the call whatever it names.
    flow.start(context->parameters.reconstruction, PointCloudID(5));
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
    EXPECT_EQ(finished.size(), 0);
}

// ---- Save and show ---------------------------------------------------------

QString folderOf(const standin::RequestRecord& save) {
    // The folder a save request was told to write into: for "/tmp/a/display.xyz" it is "/tmp/a".
    return QFileInfo(QString::fromStdString(save.params["output_path"].asString())).path();
}

TEST_F(ScanFlowsTest, ACloudIsShownFromItsFileAndOnlyTheLastRunsFolderStays) {
    Scan::SaveAndShowPointCloudFlow flow(*context);
    QSignalSpy finished(&flow, &Scan::SaveAndShowPointCloudFlow::finished);
    QSignalSpy shown(context.get(), &Scan::Context::showView3D);
    // An empty cloud first: no points, and still finished.
    context->showPointCloud(PointCloudNode::PointList{{1, 2, 3, 0, 0, 1}});
    // One point is on display at this moment, so an empty list afterwards shows that the empty
    // cloud really replaced it.
    flow.start(newCloud());
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_TRUE(context->pointCloudNode()->points().empty());
    // Read now, because the record is cleared before the second run.
    const QString firstFolder = folderOf(requests("point_cloud_save").at(0));
    const PointCloudID scanned = scannedCloud();
    standin->clearRequests();
    flow.start(scanned);
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }));

    const auto saves = requests("point_cloud_save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].params["point_cloud_id"].asInt(), scanned.id());
    const QString path = QString::fromStdString(saves[0].params["output_path"].asString());
    EXPECT_EQ(QFileInfo(path).fileName().toStdString(), "display.xyz");
    EXPECT_NE(firstFolder, folderOf(saves[0]));
    // The first folder lasts until the flow's next run; by the end of that run it is gone, while
    // the file just shown is still there.
    EXPECT_FALSE(QFileInfo::exists(firstFolder));
    EXPECT_TRUE(QFileInfo::exists(path));
    // The file is read again and compared with the display, so the points shown are those the
    // service saved.
    EXPECT_EQ(context->pointCloudNode()->points(), Scan::Library::readXyzFile(path));
    EXPECT_FALSE(context->pointCloudNode()->points().empty());
    // Three: one for the point shown directly at the beginning and one for each of the two runs.
    EXPECT_EQ(shown.size(), 3);
}

// A save the service says it made but whose file cannot be read ends the
// run with failed, leaves no folder and the display as it was.
TEST_F(ScanFlowsTest, AFileThatCannotBeReadFailsTheRun) {
    const PointCloudNode::PointList before{{1, 2, 3, 0, 0, 1}};
    context->showPointCloud(before);
    // The service says it saved, and writes nothing.
    standin::Answer nothingWritten;
    // A result without content counts as success, so both flows go on to open a file that was
    // never written.
    nothingWritten.kind = standin::Answer::Kind::Result;
    standin->setAnswer("point_cloud_save", nothingWritten);
    standin->setAnswer("mesh_save", nothingWritten);
    testsupport::LogCapture log;

    Scan::SaveAndShowPointCloudFlow cloudFlow(*context);
    Scan::SaveAndShowMeshFlow meshFlow(*context);
    QSignalSpy cloudFailed(&cloudFlow, &Scan::SaveAndShowPointCloudFlow::failed);
    QSignalSpy meshFailed(&meshFlow, &Scan::SaveAndShowMeshFlow::failed);
    // The ids are arbitrary, since the prepared answers are given without looking at a cloud or
    // mesh.
    cloudFlow.start(PointCloudID(3));
    meshFlow.start(MeshID(4));
    ASSERT_TRUE(waitUntil([&] { return cloudFailed.size() == 1 && meshFailed.size() == 1; }));

    for (const char* method : {"point_cloud_save", "mesh_save"}) {
        const auto saves = requests(method);
        ASSERT_EQ(saves.size(), 1u);
        // The folder is known from the request, as the flow does not tell where it wanted to save.
        EXPECT_FALSE(QFileInfo::exists(folderOf(saves[0]))) << method;
    }
    // The file has to be read completely before the display is touched, or the old points would be
    // lost here.
    EXPECT_EQ(context->pointCloudNode()->points(), before);
    EXPECT_TRUE(log.contains("Failed to open XYZ file"));
}

TEST_F(ScanFlowsTest, ARefusedSaveFailsAndLeavesNoFolder) {
    standin->refuse("point_cloud_save");
    Scan::SaveAndShowPointCloudFlow flow(*context);
    QSignalSpy failed(&flow, &Scan::SaveAndShowPointCloudFlow::failed);
    flow.start(PointCloudID(3));
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
    // A refused request is recorded too, so its output path still tells which folder must be gone.
    const auto saves = requests("point_cloud_save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(folderOf(saves[0])));
}

}  // namespace
