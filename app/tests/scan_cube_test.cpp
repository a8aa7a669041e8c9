// A whole scan of a cube on the stand-in's turntable, as the scanner window
// runs it: the scan flow fills a cloud, the service aligns and processes it,
// the reconstruct flow meshes it and the save-and-show flow puts the mesh
// into the window's 3D view, where it must be the cube: closed, and its box
// the cube's within 2 %. Then the cloud shown instead.

#include "editor_view_fixture.h"

#include <app_support/test_meshes.h>
#include <scan/context.h>
#include <scan/reconstruct_flow.h>
#include <scan/save_and_show_mesh_flow.h>
#include <scan/save_and_show_point_cloud_flow.h>
#include <scan/scan_flow.h>
#include <scan/settings.h>
#include <scan/velmarine_selection.h>

#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <brindlex-ui/methods/method_families.h>
#include <zaziv/mesh.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <utility>

namespace {

using brindlex::velmarine::MeshID;
using brindlex::velmarine::PointCloudID;
using testsupport::qt::waitUntil;

constexpr float kEdge = 40.0f;
// Meshing takes a while on a loaded machine.
constexpr std::chrono::minutes kMeshing(4);

standin::Scenario cubeScenario(const testsupport::TempDir& folder) {
    standin::Scenario scenario = standin::Scenario::defaults();
    scenario.settings.jobStepMs = 10;
    Json::Value scanner(Json::objectValue);
    scanner["port_name"] = "ttyACM0";
    scanner["object"] =
        folder.write("cube.stl", scenetest::boxStl({0, 0, 0}, {kEdge, kEdge, kEdge}));
    scanner["frame_size"].append(640);
    scanner["frame_size"].append(480);
    scenario.scanners.append(standin::Scenario::completeScanner(scanner, "scanner"));
    return scenario;
}

class ScanCubeTest : public editortest::EditorViewFixture {
protected:
    testsupport::TempDir folder{"scan-cube"};
    testsupport::Standin standin{cubeScenario(folder)};
};

// Sends the wrapper's call and waits for its end; whether it finished.
template <typename Wrapper, typename... Args>
bool call(Scan::Context& context, Args&&... args) {
    Wrapper method;
    QSignalSpy finished(&method, &Wrapper::finished);
    QSignalSpy failed(&method, &Wrapper::failed);
    method.invoke(context.jsonRpc(), std::forward<Args>(args)...);
    waitUntil([&] { return finished.size() + failed.size() > 0; }, kMeshing);
    return finished.size() == 1;
}

TEST_F(ScanCubeTest, TheMeshOfAScannedCubeIsTheClosedCube) {
    connection.connectToDaemon(*standin.clientAddress());
    Scan::Context context(standin.address(), connection, nullptr, &preferences, &view());
    ASSERT_TRUE(waitUntil([&] { return context.velmarineSelection().isConnected(); }));
    context.settings().scanStepsPerRotation.setValue(64);

    Scan::ScanFlow scan(context);
    QSignalSpy scanned(&scan, &Scan::ScanFlow::finished);
    scan.start();
    ASSERT_TRUE(waitUntil([&] { return scanned.size() == 1; }, kMeshing));
    const PointCloudID cloud = scanned.at(0).at(0).value<PointCloudID>();

    brindlex::methods::point_cloud_fine_alignment::Parameters fine =
        context.parameters.fineAlignment;
    fine.pointCloud = cloud;
    ASSERT_TRUE(call<brindlex::methods::qt::PointCloudFineAlignment>(context, fine));
    brindlex::methods::point_cloud_process::Parameters process = context.parameters.process;
    process.pointCloud = cloud;
    ASSERT_TRUE(call<brindlex::methods::qt::PointCloudProcess>(context, process));

    // A shallower tree than the default, which only takes longer.
    brindlex::methods::mesh_reconstruct_point_cloud::Parameters reconstruction =
        context.parameters.reconstruction;
    reconstruction.maxOctreeDepth = brindlex::MaxOctreeDepth(7);
    Scan::ReconstructFlow reconstruct(context);
    QSignalSpy meshed(&reconstruct, &Scan::ReconstructFlow::finished);
    reconstruct.start(reconstruction, cloud);
    ASSERT_TRUE(waitUntil([&] { return meshed.size() == 1; }, kMeshing));
    const MeshID mesh = meshed.at(0).at(0).value<MeshID>();

    Scan::SaveAndShowMeshFlow show(context);
    QSignalSpy shown(&show, &Scan::SaveAndShowMeshFlow::finished);
    show.start(mesh);
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 1; }, kMeshing));

    const std::shared_ptr<LibZaziv::Mesh> seen = context.mesh();
    ASSERT_TRUE(seen);
    EXPECT_GT(seen->triangles().size(), 100u);
    EXPECT_TRUE(seen->isWatertight());
    const Eigen::AlignedBox3f box = seen->aabb();
    const float tolerance = 0.02f * kEdge;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(box.min()[i], i == 2 ? 0.0f : -kEdge / 2, tolerance);
        EXPECT_NEAR(box.max()[i], i == 2 ? kEdge : kEdge / 2, tolerance);
    }

    // The cloud in the mesh's place: the same cube's surface.
    Scan::SaveAndShowPointCloudFlow showCloud(context);
    QSignalSpy cloudShown(&showCloud, &Scan::SaveAndShowPointCloudFlow::finished);
    showCloud.start(cloud);
    ASSERT_TRUE(waitUntil([&] { return cloudShown.size() == 1; }, kMeshing));
    const PointCloudNode::PointList& points = context.pointCloudNode()->points();
    ASSERT_GT(points.size(), 100u);
    for (const PointCloudNode::Point& p : points) {
        ASSERT_LT(std::abs(p.x), kEdge / 2 + tolerance);
        ASSERT_LT(std::abs(p.y), kEdge / 2 + tolerance);
        ASSERT_GT(p.z, -tolerance);
        ASSERT_LT(p.z, kEdge + tolerance);
    }
}

}  // namespace
