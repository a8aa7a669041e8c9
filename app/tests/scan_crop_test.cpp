// Cropping a scan: the crop handles in the 3D view (dragged through the
// view's own projection), the cut flow's requests, and the crop step on a
// real scan against the service stand-in: what "DONE CROPPING" sends, how
// the scan list changes, and that no service mesh or cloud is left that
// nothing holds.

#include "scan_steps_fixture.h"

#include <scan/anvora.h>
#include <scan/context.h>
#include <scan/cut_flow.h>
#include <scan/cut_handle_widget.h>
#include <scan/side_bar.h>
#include <scan/step_widget.h>

#include <view/editorwindow/assembly_scene.h>

#include <testsupport/qt/wait.h>

#include <viewkit/view_model.h>

#include <zaziv/mesh.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Scan::CutHandleWidget;
using Scan::SideBar;
using scansteps::ScanStepsFixture;
using namespace std::chrono_literals;
using Methods = std::vector<std::string>;

constexpr float kRadius = 123.5f;

// The point and the normal of the plane of a "mesh_cut_plane" request.
using Plane = std::array<double, 6>;
// Entries 0 to 2 are the point and 3 to 5 the normal, so a whole plane compares in one go: a cut
// at height 216 facing down is {0, 0, 216, 0, 0, -1}.
Plane planeOf(const Json::Value& params) {
    const Json::Value& plane = params["plane"];
    Plane values{};
    for (int i = 0; i < 3; ++i) {
        values[i] = plane["point"][i].asDouble();
        values[3 + i] = plane["normal"][i].asDouble();
    }
    return values;
}

class CropTest : public ScanStepsFixture {
protected:
    // The crop handles in the 3D view, the lower one first.
    std::vector<CutHandleWidget*> handles() {
        // A widget placed in a graphics scene is wrapped in a QGraphicsProxyWidget, so the handles
        // are reached through the proxies. The scene's items come in stacking order, which says
        // nothing about height; only the sort makes index 0 the lower handle. Dragging one handle
        // past the other would swap their indices.
        std::vector<CutHandleWidget*> found;
        for (QGraphicsItem* item : view().assemblyScene()->items()) {
            auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
            if (!proxy) continue;
            if (auto* handle = qobject_cast<CutHandleWidget*>(proxy->widget())) {
                found.push_back(handle);
            }
        }
        std::sort(found.begin(), found.end(),
                  [](CutHandleWidget* a, CutHandleWidget* b) { return a->value() < b->value(); });
        return found;
    }

    // Drags the handle with the button to where the view shows the front
    // edge of the disk at that height.
    void drag(CutHandleWidget& handle, float height, Qt::MouseButton button = Qt::LeftButton) {
        // The same projection places the tag, so the target is where a tag at that height would
        // sit. Dragging to 150 therefore should read back as about 150, whatever the camera of the
        // view.
        const QPointF target =
            context().viewModel().worldToScreenFlipped(QVector3D(0.0f, -kRadius, height));
        // The press lands near the left edge at half height, the spot of the tag that is lined up
        // with the disk's edge. Grabbing it elsewhere would add an offset to the height read back.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, handle.height() / 2), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(&handle, &press);
        // Mouse positions are local to the receiving widget, hence the subtraction of its
        // position. A move has no button of its own: the held one is passed in the buttons state.
        QMouseEvent move(QEvent::MouseMove, target - QPointF(handle.pos()), Qt::NoButton, button,
                         Qt::NoModifier);
        QApplication::sendEvent(&handle, &move);
        // The position is read again because the handle may have moved with the event before. On
        // release the button is the one that changed, and none is held any longer.
        QMouseEvent release(QEvent::MouseButtonRelease, target - QPointF(handle.pos()), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&handle, &release);
    }

    static QStringList shownTexts(const CutHandleWidget& handle) {
        QStringList texts;
        for (QLabel* label : handle.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&handle) && !label->text().isEmpty()) texts << label->text();
        }
        for (QAbstractButton* button : handle.findChildren<QAbstractButton*>()) {
            // Buttons are listed by tool tip in brackets, which keeps them apart from label texts
            // in the expected lists.
            if (button->isVisibleTo(&handle)) texts << "[" + button->toolTip() + "]";
        }
        return texts;
    }
};

TEST_F(CropTest, AHandleShowsItsHeightOnceMovedAndGoesBackWithItsButton) {
    CutHandleWidget handle(context(), "bottom", 0.0f);
    EXPECT_EQ(shownTexts(handle), (QStringList{"Drag to set bottom cut"}));
    EXPECT_FALSE(handle.hasCut());

    struct Case {
        float value;
        QString label;
    };
    // Halves round upward: 12.5 + 0.5 gives 13 and -2.5 + 0.5 gives -2. Rounding halves away from
    // zero would show -3mm, and rounding them to even would show 12mm.
    for (const Case& c : {Case{12.5f, "13mm"}, Case{-2.5f, "-2mm"}, Case{200.4f, "200mm"}}) {
        handle.setValue(c.value);
        EXPECT_EQ(shownTexts(handle), (QStringList{c.label, "[Remove bottom cut]"}));
        EXPECT_TRUE(handle.hasCut());
    }
    // What is not a height is not taken.
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        // The value of the last case above, 200.4, must survive each of the three.
        handle.setValue(bad);
        EXPECT_FLOAT_EQ(handle.value(), 200.4f);
    }

    QAbstractButton* remove = handle.findChild<QAbstractButton*>();
    ASSERT_TRUE(remove);
    remove->click();
    // Removing the cut returns to the height given to the constructor, and the hint replaces the
    // label and the button.
    EXPECT_FLOAT_EQ(handle.value(), 0.0f);
    EXPECT_EQ(shownTexts(handle), (QStringList{"Drag to set bottom cut"}));
}

TEST_F(CropTest, TheLeftButtonDragsAnActiveHandleToWhereTheViewShowsTheHeight) {
    CutHandleWidget handle(context(), "top", 216.0f);
    // The tag sits at the disk's front edge.
    const QPointF edge = context().viewModel().worldToScreenFlipped(QVector3D(0, -kRadius, 216));
    // A widget sits on whole pixels while the projection gives fractions, so one pixel of
    // difference is allowed.
    EXPECT_NEAR(handle.pos().x(), edge.x(), 1.0);
    EXPECT_NEAR(handle.pos().y() + handle.height() / 2, edge.y(), 1.0);

    // The same drag with the right button must leave the value untouched, which shows that the
    // change below comes from the left button and not from the movement alone.
    drag(handle, 150.0f, Qt::RightButton);
    EXPECT_FLOAT_EQ(handle.value(), 216.0f);

    drag(handle, 150.0f);
    // The height under the pointer at the depth where the drag began.
    EXPECT_NEAR(handle.value(), 150.0f, 10.0f);
    EXPECT_TRUE(handle.hasCut());
    // The tag follows.
    const QPointF moved =
        context().viewModel().worldToScreenFlipped(QVector3D(0, -kRadius, handle.value()));
    EXPECT_NEAR(handle.pos().y() + handle.height() / 2, moved.y(), 1.0);

    // A move without a press is no drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, -80), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&handle, &move);
    EXPECT_NEAR(handle.value(), 150.0f, 10.0f);

    // An inactive handle shows nothing and stays where it is.
    const float kept = handle.value();
    handle.setActive(false);
    EXPECT_EQ(shownTexts(handle), QStringList());
    drag(handle, 100.0f);
    EXPECT_FLOAT_EQ(handle.value(), kept);
}

TEST_F(CropTest, DeletingAHandleTakesItOutOfTheView) {
    auto handle = std::make_unique<CutHandleWidget>(context(), "bottom", 0.0f);
    EXPECT_EQ(handles().size(), 1u);
    handle.reset();
    // handles() finds a handle only through its proxy in the scene, so an empty list means that no
    // proxy carries one any more.
    EXPECT_TRUE(handles().empty());
}

// Starts every step test from a finished scan: SetUp runs the scan-and-mesh step until the side
// bar reaches ScanComplete, which gives the context a mesh and a cloud to crop. The scan's own
// requests are then cleared, so that the request lists in the tests hold only what cropping sends.
class CropStepTest : public CropTest {
protected:
    void SetUp() override {
        CropTest::SetUp();
        sideBar = std::make_unique<SideBar>(context());
        sideBar->show();
        sideBar->step(SideBar::ScanAndMesh)->start();
        // A failed ASSERT in SetUp makes the test framework skip the test body, so no test runs on
        // a scan that never finished.
        ASSERT_TRUE(testsupport::qt::waitUntil(
            [this] { return sideBar->currentStep() == sideBar->step(SideBar::ScanComplete); },
            120s));
        settle();
        standin->clearRequests();
    }
    void TearDown() override { sideBar.reset(); }

    Scan::StepWidget& cropStep() { return *sideBar->step(SideBar::InteractiveCut); }
    // Found by object name because the caption changes from "DONE CROPPING" to "FINISHING CROP..."
    // while the step works.
    QPushButton* done() { return cropStep().findChild<QPushButton*>(QStringLiteral("flatButton")); }
    QAbstractButton* iconButton(const QString& text) {
        for (QAbstractButton* b : cropStep().findChildren<QAbstractButton*>()) {
            if (b->text() == text) return b;
        }
        return nullptr;
    }
    bool waitForCurrent(SideBar::Step which) {
        return testsupport::qt::waitUntil(
            [&] { return sideBar->currentStep() == sideBar->step(which); }, 60s);
    }
    // Waits until the step's buttons are usable again after a preview.
    bool waitForPreview() {
        // The done button stands for the whole step here. The wait means something only if the
        // action before it disabled the button at once; otherwise it would return before the
        // preview began.
        return testsupport::qt::waitUntil([&] { return done()->isEnabled(); }, 60s);
    }
    void openCrop() {
        sideBar->moveToInteractiveCut();
        ASSERT_EQ(sideBar->currentStep(), &cropStep());
    }

    std::unique_ptr<SideBar> sideBar;
};

TEST_F(CropStepTest, DoneOnTheDefaultHandlesSendsNothing) {
    openCrop();
    EXPECT_EQ(titleOf(cropStep()), "Crop Scan");
    EXPECT_EQ(done()->text(), "DONE CROPPING");
    ASSERT_EQ(handles().size(), 2u);
    EXPECT_FLOAT_EQ(handles()[0]->value(), 0.0f);
    EXPECT_FLOAT_EQ(handles()[1]->value(), 216.0f);
    // "Undo Crop" has nothing to undo either.
    iconButton("Undo Crop")->click();
    done()->click();
    // Checked straight after the click, without waiting: with both handles at their defaults the
    // step has no service work to wait for.
    EXPECT_EQ(sideBar->currentStep(), sideBar->step(SideBar::ScanComplete));
    EXPECT_TRUE(handles().empty());
    settle();
    EXPECT_EQ(scanRequests(), Methods{});
    EXPECT_FALSE(context().anvora().isCropped());
}

TEST_F(CropStepTest, AMovedHandleCropsTheCloudCutsTheMeshAndReplacesTheScan) {
    Scan::Anvora& anvora = context().anvora();
    // Taken before the crop, because afterwards the Anvora object returns the new pair. They serve
    // to check what was copied, what stays alive and what comes back.
    const auto oldMesh = anvora.mesh();
    const auto oldCloud = anvora.pointCloud();
    const std::size_t oldTriangles = context().mesh()->triangles().size();
    openCrop();
    drag(*handles()[0], 30.0f);
    const float bottom = handles()[0]->value();
    // The height under the pointer at the depth where the drag began.
    ASSERT_NEAR(bottom, 30.0f, 10.0f);

    done()->click();
    EXPECT_EQ(done()->text(), "FINISHING CROP...");
    EXPECT_FALSE(done()->isEnabled());
    ASSERT_TRUE(waitForCurrent(SideBar::ScanComplete));
    settle();

    // The cloud is loaded into a new one and cropped there, and the mesh is copied before its two
    // plane cuts. The scan's own pair is thus never changed, which is what makes the undo below
    // possible.
    EXPECT_EQ(
        scanRequests(),
        (Methods{"point_cloud_create", "point_cloud_load_from_id", "point_cloud_crop",
                 "mesh_create", "mesh_reconstruct_point_cloud", "mesh_create", "mesh_copy",
                 "mesh_cut_plane", "mesh_cut_plane", "mesh_save", "mesh_destroy", "mesh_save"}));
    const Json::Value crop = paramsOf("point_cloud_crop").at(0);
    // Widening a float to double is exact, so the dragged height can be compared strictly with the
    // value sent.
    EXPECT_DOUBLE_EQ(crop["bounding_cylinder_bottom"].asDouble(), double(bottom));
    EXPECT_DOUBLE_EQ(crop["bounding_cylinder_top"].asDouble(), 216.0);
    EXPECT_DOUBLE_EQ(crop["bounding_cylinder_radius"].asDouble(), 123.5);
    const Json::Value copy = paramsOf("mesh_copy").at(0);
    EXPECT_EQ(copy["mesh_id"].asInt(), oldMesh.id());
    const int cut = copy["destination_mesh_id"].asInt();
    const int reconstruction = paramsOf("mesh_reconstruct_point_cloud").at(0)["mesh_id"].asInt();
    // The reconstruction is not used further: it goes.
    EXPECT_EQ(paramsOf("mesh_destroy").at(0)["mesh_id"].asInt(), reconstruction);

    EXPECT_TRUE(anvora.isCropped());
    EXPECT_FLOAT_EQ(anvora.cropBottom(), bottom);
    EXPECT_FLOAT_EQ(anvora.cropTop(), 216.0f);
    EXPECT_EQ(anvora.mesh().id(), cut);
    EXPECT_EQ(anvora.pointCloud().id(),
              paramsOf("point_cloud_crop").at(0)["point_cloud_id"].asInt());
    EXPECT_TRUE(anvora.canUndo());
    EXPECT_EQ(anvora.scanCount(), 1);
    ASSERT_TRUE(context().mesh());
    EXPECT_NE(context().mesh()->triangles().size(), oldTriangles);
    // Two meshes remain, the one before the crop for undo and the cut copy; the reconstruction is
    // gone. The clouds pair up in the same way.
    EXPECT_EQ(aliveMeshes(), (std::set<int>{oldMesh.id(), cut}));
    EXPECT_EQ(aliveClouds(), (std::set<int>{oldCloud.id(), anvora.pointCloud().id()}));

    // Back in the crop step the stored crop is shown again on the scan before
    // it; the cropped pair is let go.
    standin->clearRequests();
    openCrop();
    ASSERT_TRUE(waitForPreview());
    settle();
    ASSERT_EQ(handles().size(), 2u);
    EXPECT_FLOAT_EQ(handles()[0]->value(), bottom);
    EXPECT_FLOAT_EQ(handles()[1]->value(), 216.0f);
    EXPECT_EQ(anvora.mesh(), oldMesh);
    EXPECT_EQ(anvora.pointCloud(), oldCloud);
    // The preview's id is not available from the Anvora object, so the set is checked by its size
    // and by the one id that is known.
    const std::set<int> meshes = aliveMeshes();
    EXPECT_EQ(meshes.size(), 2u);  // the scan's and the preview's
    EXPECT_EQ(meshes.count(oldMesh.id()), 1u);
    EXPECT_EQ(aliveClouds(), (std::set<int>{oldCloud.id()}));
}

TEST_F(CropStepTest, PreviewsAndUndoKeepOnlyTheLatestPreviewAlive) {
    Scan::Anvora& anvora = context().anvora();
    openCrop();
    drag(*handles()[1], 120.0f);
    for (int preview = 0; preview < 3; ++preview) {
        iconButton("Preview Crop")->click();
        ASSERT_TRUE(waitForPreview());
    }
    settle();
    // Three previews make three copies, and each new one replaces the one before: the first and
    // second are destroyed, the third stays. Together with the scan's mesh that leaves two alive.
    EXPECT_EQ(paramsOf("mesh_copy").size(), 3u);
    EXPECT_EQ(paramsOf("mesh_destroy").size(), 2u);
    EXPECT_EQ(aliveMeshes().size(), 2u);

    // Undo puts the handles back and previews the whole scan.
    iconButton("Undo Crop")->click();
    ASSERT_TRUE(waitForPreview());
    settle();
    ASSERT_EQ(handles().size(), 2u);
    EXPECT_FLOAT_EQ(handles()[1]->value(), 216.0f);
    // The bottom plane is sent before the top one, so the last request is the top cut of the
    // undo's preview. Its height of 216 shows that the preview used the handles put back and not
    // the dragged 120.
    const Json::Value lastTop = paramsOf("mesh_cut_plane").back();
    EXPECT_DOUBLE_EQ(lastTop["plane"]["point"][2].asDouble(), 216.0);
    EXPECT_EQ(aliveMeshes().size(), 2u);

    // Leaving through a forced move lets the preview go.
    sideBar->moveToAddToScan();
    settle();
    EXPECT_EQ(aliveMeshes(), (std::set<int>{anvora.mesh().id()}));
    EXPECT_EQ(aliveClouds(), (std::set<int>{anvora.pointCloud().id()}));
}

TEST_F(CropStepTest, AFailedCropFailsTheStepAndLeavesNothingBehind) {
    Scan::Anvora& anvora = context().anvora();
    const auto mesh = anvora.mesh();
    const auto cloud = anvora.pointCloud();
    openCrop();
    drag(*handles()[0], 40.0f);
    // By the time this request is refused, the copied cloud has been cropped and a mesh created
    // for the reconstruction, so the failure path has both to clean up. The sets below must hold
    // only the scan's original pair.
    standin->refuse("mesh_reconstruct_point_cloud");
    done()->click();
    ASSERT_TRUE(waitForCurrent(SideBar::ScanFailed));
    settle();
    EXPECT_FALSE(cropStep().isRunning());
    EXPECT_TRUE(handles().empty());
    EXPECT_EQ(anvora.mesh(), mesh);
    EXPECT_EQ(aliveMeshes(), (std::set<int>{mesh.id()}));
    EXPECT_EQ(aliveClouds(), (std::set<int>{cloud.id()}));
}

TEST_F(ScanStepsFixture, AQuickCutCutsTheGivenMeshInPlaceAtTheCropHeights) {
    const brindlex::velmarine::MeshID mesh = loadServiceMesh(writeBoxStl("box.stl", 40.0f));
    Scan::CutFlow flow(context());
    QSignalSpy cut(&flow, &Scan::CutFlow::finishedCut);
    QSignalSpy full(&flow, &Scan::CutFlow::finished);
    standin->clearRequests();
    flow.startCut(mesh);
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return cut.count() == 1; }));
    settle();
    // No mesh_create or mesh_copy appears: startCut() works on the mesh it is given, while start()
    // cuts a copy.
    EXPECT_EQ(scanRequests(), (Methods{"mesh_cut_plane", "mesh_cut_plane"}));
    const std::vector<Json::Value> planes = paramsOf("mesh_cut_plane");
    for (const Json::Value& p : planes) EXPECT_EQ(p["mesh_id"].asInt(), mesh.id());
    // The normals face each other, toward the space between 0 and 216. The numbers are whole and
    // exact as doubles, so plain equality is enough.
    EXPECT_EQ(planeOf(planes.at(0)), (Plane{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(planeOf(planes.at(1)), (Plane{0, 0, 216, 0, 0, -1}));
    // startCut() reports through finishedCut alone; a listener waiting for the full flow's
    // finished must not be woken by it.
    EXPECT_EQ(full.count(), 0);
}

TEST_F(ScanStepsFixture, ACutWithoutPlanesFailsAndDestroysItsCopy) {
    // Only the mesh has to exist on the service, since the flow copies it. The cloud id just
    // completes the scan; no request here uses it.
    context().anvora().addScan(brindlex::velmarine::PointCloudID(9001),
                               loadServiceMesh(writeBoxStl("box.stl", 40.0f)));
    const std::set<int> before = aliveMeshes();
    Scan::CutFlow flow(context());
    QSignalSpy failed(&flow, &Scan::CutFlow::failed);
    standin->clearRequests();
    // The empty list is noticed only after the copy has been made, so the flow has to destroy that
    // copy itself. The mesh added above must survive.
    flow.start({});
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return failed.count() == 1; }));
    settle();
    EXPECT_EQ(scanRequests(), (Methods{"mesh_create", "mesh_copy", "mesh_destroy"}));
    EXPECT_EQ(aliveMeshes(), before);
}

}  // namespace
