// The list of merged scans (Anvora): which service clouds and meshes it
// holds through adding, replacing, undoing, discarding and resetting, the
// destroys it sends for every id it lets go of (asked of the service
// stand-in), the scan names it counts, and its crop heights.

#include <app_support/program_home.h>
#include <scan/anvora.h>
#include <scan/settings.h>

#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>

#include <brindlex-ui/methods/mesh_create.h>
#include <brindlex-ui/methods/point_cloud_create.h>
#include <brindlex-ui/service/brindlex_qt.h>

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using brindlex::velmarine::MeshID;
using brindlex::velmarine::PointCloudID;

class ScanAnvoraTest : public ::testing::Test {
protected:
    ScanAnvoraTest() { connection.connectToDaemon(*standin.clientAddress()); }

    // The destroys the service received since the last call, in order:
    // "mesh 3", "cloud 4".
    std::vector<std::string> destroys() {
        EXPECT_TRUE(testsupport::qt::sentinelRoundTrip(connection.jsonRpc()));
        std::vector<std::string> seen;
        for (const standin::RequestRecord& r : standin->requests()) {
            if (r.method == "mesh_destroy") {
                seen.push_back("mesh " + std::to_string(r.params["mesh_id"].asInt()));
            } else if (r.method == "point_cloud_destroy") {
                seen.push_back("cloud " + std::to_string(r.params["point_cloud_id"].asInt()));
            }
        }
        // Forgets the other recorded requests too, so each check in a test sees just what happened
        // since the check before it.
        standin->clearRequests();
        return seen;
    }

    // A new cloud or mesh of the service.
    PointCloudID newCloud() {
        // The id comes back later through a signal, so create and its spy must live until the wait
        // is over. If nothing comes, value(0) gives a default value instead of reading past the
        // end, and the failed expectation tells why.
        brindlex::methods::qt::PointCloudCreate create;
        QSignalSpy made(&create, &brindlex::methods::qt::PointCloudCreate::pointCloudIdReceived);
        create.invoke(connection.jsonRpc());
        EXPECT_TRUE(testsupport::qt::waitUntil([&] { return made.size() == 1; }));
        return made.value(0).value(0).value<PointCloudID>();
    }
    MeshID newMesh() {
        brindlex::methods::qt::MeshCreate create;
        QSignalSpy made(&create, &brindlex::methods::qt::MeshCreate::meshIdReceived);
        create.invoke(connection.jsonRpc());
        EXPECT_TRUE(testsupport::qt::waitUntil([&] { return made.size() == 1; }));
        return made.value(0).value(0).value<MeshID>();
    }
    // What is alive in the service: "cloud 1", "mesh 2", ...
    std::vector<std::string> alive() {
        // Clouds are listed before meshes, whatever order they were made in; the expected lists
        // below are written that way.
        EXPECT_TRUE(testsupport::qt::sentinelRoundTrip(connection.jsonRpc()));
        std::vector<std::string> seen;
        for (int id : standin.alivePointClouds()) seen.push_back("cloud " + std::to_string(id));
        for (int id : standin.aliveMeshes()) seen.push_back("mesh " + std::to_string(id));
        return seen;
    }
    static std::string name(const PointCloudID& id) { return "cloud " + std::to_string(id.id()); }
    static std::string name(const MeshID& id) { return "mesh " + std::to_string(id.id()); }

    static std::string error(const std::function<void()>& action) {
        // Catches std::runtime_error and what derives from it; another exception type leaves this
        // method and fails the test. Without a throw the text is "no error", so a call that
        // wrongly succeeds shows in the comparison.
        try {
            action();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "no error";
    }

    apptest::ProgramHome home;
    QSettings store{home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    Scan::Settings settings{&store};
    testsupport::Standin standin;
    brindlex::BrindlexQt connection;
};

using Strings = std::vector<std::string>;

TEST_F(ScanAnvoraTest, EveryPairTheListLetsGoOfIsDestroyedAndNoOtherId) {
    // The ids are made up and never created in the service, as this test looks just at the
    // requests. Clouds have odd numbers and meshes even ones, so a mix-up of the two would show.
    Scan::Anvora anvora(settings, connection.jsonRpc());
    EXPECT_EQ(error([&] { anvora.undo(); }), "Nothing left to undo");

    anvora.addScan(PointCloudID(1), MeshID(2));
    EXPECT_EQ(anvora.scanCount(), 1);
    // One pair has no earlier one to go back to; undo needs two.
    EXPECT_FALSE(anvora.canUndo());
    EXPECT_EQ(error([&] { anvora.undo(); }), "Nothing left to undo");
    anvora.addScan(PointCloudID(3), MeshID(4));
    EXPECT_EQ(anvora.scanCount(), 2);
    EXPECT_TRUE(anvora.canUndo());
    EXPECT_EQ(destroys(), Strings{});

    // A third scan: the first pair goes.
    anvora.addScan(PointCloudID(5), MeshID(6));
    // The list keeps the current pair and the one before it. Of 1/2, 3/4 and 5/6 the last two
    // stay, and the mesh of the dropped pair goes before its cloud.
    EXPECT_EQ(destroys(), (Strings{"mesh 2", "cloud 1"}));
    EXPECT_EQ(anvora.pointCloud(), PointCloudID(5));
    EXPECT_EQ(anvora.mesh(), MeshID(6));

    // Taking the third back: its pair goes, the merge of the first two is
    // current again and nothing is left to undo.
    anvora.discardLast();
    EXPECT_EQ(destroys(), (Strings{"mesh 6", "cloud 5"}));
    // The count is of merged scans, not of pairs held: it is 2 here although 3/4 is the one pair
    // left. For the same reason a second discardLast below throws, and it leaves the count as it
    // was.
    EXPECT_EQ(anvora.scanCount(), 2);
    EXPECT_EQ(anvora.pointCloud(), PointCloudID(3));
    EXPECT_EQ(anvora.mesh(), MeshID(4));
    EXPECT_TRUE(anvora.wasDiscarded());
    EXPECT_EQ(error([&] { anvora.discardLast(); }), "Nothing left to undo");
    EXPECT_EQ(anvora.scanCount(), 2);

    // A cropped result in place of the current one, not counted.
    anvora.replace(PointCloudID(7), MeshID(8));
    EXPECT_EQ(anvora.scanCount(), 2);
    // The replaced pair 3/4 is kept for undo, so nothing is destroyed yet. The undo that follows
    // lets go of 7/8 instead.
    EXPECT_EQ(destroys(), Strings{});
    anvora.undo();
    EXPECT_EQ(destroys(), (Strings{"mesh 8", "cloud 7"}));
    EXPECT_EQ(anvora.pointCloud(), PointCloudID(3));
}

// The same asked of what the service still holds: exactly the clouds and
// meshes the list keeps stay, and a cloud it never held is not touched.
TEST_F(ScanAnvoraTest, TheServiceKeepsExactlyWhatTheListHolds) {
    // Made outside the list and expected in each check below: a list that cleared the whole
    // service would take it along.
    const PointCloudID other = newCloud();
    std::vector<PointCloudID> clouds;
    std::vector<MeshID> meshes;
    for (int i = 0; i < 3; ++i) {
        clouds.push_back(newCloud());
        meshes.push_back(newMesh());
    }
    {
        // The inner scope ends the list before the last check, which thereby sees what its
        // destructor destroyed.
        Scan::Anvora anvora(settings, connection.jsonRpc());
        for (int i = 0; i < 3; ++i) anvora.addScan(clouds[i], meshes[i]);
        EXPECT_EQ(alive(), (Strings{name(other), name(clouds[1]), name(clouds[2]), name(meshes[1]),
                                    name(meshes[2])}));
        anvora.discardLast();
        EXPECT_EQ(alive(), (Strings{name(other), name(clouds[1]), name(meshes[1])}));
        const PointCloudID cropped = newCloud();
        const MeshID croppedMesh = newMesh();
        anvora.replace(cropped, croppedMesh);
        EXPECT_EQ(alive(), (Strings{name(other), name(clouds[1]), name(cropped), name(meshes[1]),
                                    name(croppedMesh)}));
        anvora.reset();
        EXPECT_EQ(alive(), Strings{name(other)});
        // What the list holds when it goes goes with it.
        anvora.addScan(newCloud(), newMesh());
    }
    EXPECT_EQ(alive(), Strings{name(other)});
}

TEST_F(ScanAnvoraTest, ResetAndTheEndOfTheListDestroyWhatItHoldsMeshesFirst) {
    Scan::Anvora anvora(settings, connection.jsonRpc());
    anvora.addScan(PointCloudID(1), MeshID(2));
    anvora.addScan(PointCloudID(3), MeshID(4));
    // Gives reset a crop and a failure mark to clear, so the checks below don't pass on a fresh
    // list's values.
    anvora.setCropTop(100.0f);
    anvora.markAddFailed();
    anvora.reset();
    // With two pairs held, both meshes go first and then both clouds, oldest first within each
    // kind; it isn't done pair by pair.
    EXPECT_EQ(destroys(), (Strings{"mesh 2", "mesh 4", "cloud 1", "cloud 3"}));
    EXPECT_EQ(anvora.scanCount(), 0);
    EXPECT_FALSE(anvora.pointCloud().valid());
    EXPECT_FALSE(anvora.isCropped());
    EXPECT_FALSE(anvora.addFailed());

    {
        Scan::Anvora other(settings, connection.jsonRpc());
        other.addScan(PointCloudID(9), MeshID(10));
    }
    // The first list is empty since its reset, so these requests can only come from the destructor
    // of the second.
    EXPECT_EQ(destroys(), (Strings{"mesh 10", "cloud 9"}));
}

TEST_F(ScanAnvoraTest, ARefusedPairChangesNothing) {
    Scan::Anvora anvora(settings, connection.jsonRpc());
    anvora.addScan(PointCloudID(1), MeshID(2));
    // A default-made id is invalid, and one invalid half is enough to refuse the pair, whichever
    // half it is.
    EXPECT_EQ(error([&] { anvora.addScan(PointCloudID(3), MeshID()); }),
              "Invalid point cloud or mesh");
    EXPECT_EQ(error([&] { anvora.replace(PointCloudID(), MeshID(4)); }),
              "Invalid point cloud or mesh");
    EXPECT_EQ(anvora.scanCount(), 1);
    EXPECT_EQ(anvora.pointCloud(), PointCloudID(1));
    // The valid halves, cloud 3 and mesh 4, aren't destroyed either: after a refusal they are
    // still the caller's to clean up.
    EXPECT_EQ(destroys(), Strings{});
}

TEST_F(ScanAnvoraTest, ScanNamesCountOncePerList) {
    // The name takes the stored total plus one: 6 gives "My Scan 7" and stores 7. Asking again
    // returns the same name without counting; after a reset the next name is 8.
    settings.totalScanCount.setValue(6);
    Scan::Anvora anvora(settings, connection.jsonRpc());
    EXPECT_FALSE(anvora.isNamed());
    EXPECT_EQ(anvora.scanName().toStdString(), "My Scan 7");
    EXPECT_TRUE(anvora.isNamed());
    EXPECT_EQ(anvora.scanName().toStdString(), "My Scan 7");
    EXPECT_EQ(settings.totalScanCount.value(), 7);
    anvora.reset();
    EXPECT_EQ(anvora.scanName().toStdString(), "My Scan 8");
    EXPECT_EQ(settings.totalScanCount.value(), 8);
}

TEST_F(ScanAnvoraTest, TheListIsCroppedExactlyWhenAHeightLeavesItsDefault) {
    const struct {
        float bottom;
        float top;
        bool cropped;
    } cases[] = {
        {0.0f, 216.0f, false}, {0.5f, 216.0f, true}, {0.0f, 215.0f, true}, {10.0f, 100.0f, true}};
    Scan::Anvora anvora(settings, connection.jsonRpc());
    // One list goes through the cases, so both heights are set in each round. The last one leaves
    // 10 and 100, which gives resetCrop something to undo.
    for (const auto& c : cases) {
        anvora.setCropBottom(c.bottom);
        anvora.setCropTop(c.top);
        EXPECT_EQ(anvora.isCropped(), c.cropped) << c.bottom << " " << c.top;
    }
    anvora.resetCrop();
    EXPECT_EQ(anvora.cropBottom(), 0.0f);
    EXPECT_EQ(anvora.cropTop(), 216.0f);
    EXPECT_FALSE(anvora.isCropped());
}

}  // namespace
