/*
 * Checks the arithmetic that takes world points to the screen and back, without opening a window.
 * Setters change the zoom, viewport, projection mode or scene transform and announce it through
 * updated(), which countUpdates() counts. The mappings must then follow the new state, so several
 * tests change a setting and map the same points again. The round-trip test runs one body over
 * several view sizes and both projection modes, and another test covers viewports with a zero
 * side.
 */
#include <gtest/gtest.h>

#include <QQuaternion>
#include <cmath>
#include <functional>

#include "viewkit/view_model.h"

#include <testsupport/qt/print.h>

using Vantrell::ViewModel;

namespace {

bool allFinite(const QMatrix4x4& m) {
    for (int i = 0; i < 16; ++i) {
        // NaN and infinity both fail this check, and one bad element is enough.
        if (!std::isfinite(m.constData()[i])) return false;
    }
    return true;
}

int countUpdates(ViewModel& vm, const std::function<void()>& action) {
    int count = 0;
    auto connection = QObject::connect(&vm, &ViewModel::updated, [&count] { ++count; });
    action();
    // The lambda refers to the local count, so the connection must be gone before this function
    // returns; vm may emit again later.
    QObject::disconnect(connection);
    return count;
}

// A view model as a 3D view shows it: zoomed, resized and turned.
void setUpLikeAView(ViewModel& vm, int w, int h) {
    vm.setZoom(0.25);
    vm.resize(w, h);
    vm.setRotation(QQuaternion::fromAxisAndAngle(1, 0, 0, -20) *
                   QQuaternion::fromAxisAndAngle(0, 0, 1, 168));
    vm.setTranslation(QVector3D(0, -15, -40));
}

TEST(ViewModelTest, StartsUnzoomedWithANullViewport) {
    ViewModel vm;
    EXPECT_EQ(vm.zoom(), 0.0);
    EXPECT_EQ(vm.aspect(), 1.0f);
    EXPECT_EQ(vm.viewport(), QRect(0, 0, 0, 0));
    // The null viewport counts as one pixel: positions are not divided by zero.
    EXPECT_EQ(vm.normalizedScreenCoordinates(QPointF(3, 6)), QPointF(3, 6));
    EXPECT_EQ(vm.projectionMode(), ViewModel::Perspective);
    EXPECT_EQ(vm.lookEye(), QVector3D(0, 300, 0));
    EXPECT_EQ(vm.lookTarget(), QVector3D(0, 0, 0));
    EXPECT_EQ(vm.lookUp(), QVector3D(0, 0, 1));
    // The projection has to be usable even before a zoom or a size is set.
    EXPECT_TRUE(allFinite(vm.projection()));
}

TEST(ViewModelTest, ResizeSetsAspectAndViewport) {
    ViewModel vm;
    EXPECT_EQ(countUpdates(vm, [&] { vm.resize(800, 600); }), 1);
    EXPECT_EQ(vm.aspect(), 1.3333334f);
    // QRect's right() is left + width - 1, so a width of 800 ends at 799; bottom() works the same
    // way.
    EXPECT_EQ(vm.viewport().right(), 799);
    EXPECT_EQ(vm.viewport().bottom(), 599);
}

TEST(ViewModelTest, SettingTheSameProjectionModeOnlyAnnouncesIt) {
    ViewModel vm;
    vm.setZoom(0.25);
    const QMatrix4x4 perspective = vm.projection();
    // The signal goes out although the mode is the same, but the matrix must stay as it was.
    EXPECT_EQ(countUpdates(vm, [&] { vm.setProjectionMode(ViewModel::Perspective); }), 1);
    EXPECT_EQ(vm.projection(), perspective);

    EXPECT_EQ(countUpdates(vm, [&] { vm.setProjectionMode(ViewModel::Orthographic); }), 1);
    EXPECT_NE(vm.projection(), perspective);
    EXPECT_EQ(countUpdates(vm, [&] { vm.orthoViewToggled(); }), 1);
    EXPECT_EQ(vm.projectionMode(), ViewModel::Perspective);
    // Switching to orthographic and back gives exactly the saved matrix, so nothing drifts with
    // repeated toggling.
    EXPECT_EQ(vm.projection(), perspective);
}

TEST(ViewModelTest, PerspectiveFrustumFollowsTheZoom) {
    ViewModel vm;
    vm.setZoom(0.25);
    // The frustum's half-height is 3.9163 at the near plane of 8: a vertical
    // half-angle of about 26.1 degrees.
    EXPECT_NEAR(vm.projection()(1, 1), 8.0f / 3.9163f, 1e-3f);
    // Element (1, 1) is near distance over half-height, 8 / 3.9163 = 2.043. Its inverse, 0.4895,
    // is the tangent of the half-angle.
    EXPECT_NEAR(std::atan(1.0 / vm.projection()(1, 1)) * 180.0 / M_PI, 26.1, 0.05);
    EXPECT_NEAR(vm.zoomAdjustmentFactor(), 290.10, 0.01);

    // A larger zoom narrows the view: the same point lands further out.
    vm.resize(800, 600);
    const QVector3D p(30, 0, 20);
    // 400 is the middle column of the 800 pixel viewport, so this is the distance from the centre.
    const double before = vm.worldToScreen(p).x() - 400.0;
    vm.setZoom(0.5);
    // Absolute values, because a point at positive x lands left of the centre and the differences
    // are negative.
    EXPECT_GT(std::abs(vm.worldToScreen(p).x() - 400.0), std::abs(before));
}

TEST(ViewModelTest, CentreOfTheSceneIsTheCentreOfTheViewport) {
    ViewModel vm;
    vm.setZoom(0.25);
    vm.resize(640, 480);
    const QPointF s = vm.worldToScreen(QVector3D(0, 0, 0));
    EXPECT_NEAR(s.x(), 320.0, 1e-3);
    EXPECT_NEAR(s.y(), 240.0, 1e-3);
    // A point above the origin is higher on the screen, lower in widget rows.
    EXPECT_GT(vm.worldToScreen(QVector3D(0, 0, 50)).y(), 240.0);
    // The centre's flipped row is 480 + 1 - 240 = 241, and a point higher up has a smaller one.
    EXPECT_LT(vm.worldToScreenFlipped(QVector3D(0, 0, 50)).y(), 241.0);
    // The eye looks along -y with z up, so screen right is world -x.
    EXPECT_GT(vm.worldToScreen(QVector3D(-50, 0, 0)).x(), 320.0);
}

struct RoundTripCase {
    ViewModel::ProjectionMode mode;
    int width;
    int height;
};

// The fixture adds nothing of its own; it carries the parameter to the test body.
class ViewModelRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ViewModelRoundTripTest, ScreenToWorldToScreenGivesThePointsBack) {
    ViewModel vm;
    setUpLikeAView(vm, GetParam().width, GetParam().height);
    vm.setProjectionMode(GetParam().mode);

    const QVector3D points[] = {{0, 0, 0}, {100, -50, 20}, {-142.5f, 74, 150}, {10, 10, -5}};
    for (int pass = 0; pass < 2; ++pass) {
        for (const QVector3D& p : points) {
            const QPointF s = vm.worldToScreenFlipped(p);
            // A screen point stands for a whole line of world points. The depth, from 0 to 1,
            // picks the one to return to.
            const double depth = vm.distanceFromScreen(p);
            EXPECT_GE(depth, 0.0);
            EXPECT_LE(depth, 1.0);
            const QVector3D back = vm.screenToWorldFlipped(s, depth);
            // The matrices hold single-precision floats, so the way there and back is not exact.
            EXPECT_NEAR(back.x(), p.x(), 0.05f) << pass;
            EXPECT_NEAR(back.y(), p.y(), 0.05f) << pass;
            EXPECT_NEAR(back.z(), p.z(), 0.05f) << pass;
            // projectViewToObject is the same at the depth of the point.
            EXPECT_EQ(vm.projectViewToObject(s, p), back);

            const QPointF s2 = vm.worldToScreen(p);
            // The unflipped pair must undo each other as well; mixing it with the flipped pair
            // would mirror the rows.
            const QVector3D back2 = vm.screenToWorld(s2, depth);
            EXPECT_NEAR((back2 - p).length(), 0.0f, 0.05f);
        }
        // The second pass runs after the camera moved: nothing may come from
        // matrices of before the change.
        vm.setRotation(QQuaternion::fromAxisAndAngle(1, 0, 0, -60) *
                       QQuaternion::fromAxisAndAngle(0, 0, 1, 33));
        vm.setZoom(0.4);
        // Width and height trade places, so the aspect ratio changes along with the size: 800 x
        // 600 becomes 600 x 800.
        vm.resize(GetParam().height, GetParam().width);
        vm.setScale(QVector3D(1.5f, 1.5f, 1.5f));
    }
}

// 300 x 900 covers a view taller than wide, where the aspect falls below 1.
INSTANTIATE_TEST_SUITE_P(Views, ViewModelRoundTripTest,
                         testing::Values(RoundTripCase{ViewModel::Perspective, 800, 600},
                                         RoundTripCase{ViewModel::Perspective, 640, 480},
                                         RoundTripCase{ViewModel::Perspective, 300, 900},
                                         RoundTripCase{ViewModel::Orthographic, 800, 600}));

TEST(ViewModelTest, FlippedRowsCountFromTheTopOfTheViewport) {
    ViewModel vm;
    setUpLikeAView(vm, 800, 600);
    // A world point at window row 0 (the bottom) is at widget row H + 1.
    const QVector3D bottom = vm.screenToWorld(QPointF(123, 0), 0.5);
    EXPECT_NEAR(vm.worldToScreenFlipped(bottom).y(), 601.0, 1e-2);
    // Flipping touches the rows alone; x stays at 123.
    EXPECT_NEAR(vm.worldToScreenFlipped(bottom).x(), 123.0, 1e-2);
    EXPECT_NEAR(vm.worldToScreen(bottom).y(), 0.0, 1e-2);
}

TEST(ViewModelTest, NormalizedScreenCoordinatesDivideByTheHeight) {
    ViewModel vm;
    vm.resize(800, 600);
    const QPointF n = vm.normalizedScreenCoordinates(QPointF(800, 600));
    // 800 / 600 = 1.3333 and 600 / 600 = 1. Dividing x by the height too keeps one unit equally
    // long in both directions.
    EXPECT_NEAR(n.x(), 1.3333, 1e-4);
    EXPECT_DOUBLE_EQ(n.y(), 1.0);
}

TEST(ViewModelTest, AViewportWithoutHeightKeepsEverythingFinite) {
    // Zero height alone, both sides zero, and zero width alone: either side can end up as a
    // divisor.
    for (const QSize size : {QSize(640, 0), QSize(0, 0), QSize(0, 480)}) {
        ViewModel vm;
        vm.setZoom(0.25);
        vm.resize(size.width(), size.height());
        EXPECT_TRUE(std::isfinite(vm.aspect())) << size.width() << "x" << size.height();
        EXPECT_TRUE(allFinite(vm.projection())) << size.width() << "x" << size.height();
        const QPointF s = vm.worldToScreenFlipped(QVector3D(10, 0, 10));
        EXPECT_TRUE(std::isfinite(s.x()) && std::isfinite(s.y()));
        const QVector3D w = vm.screenToWorldFlipped(QPointF(5, 5), 0.5);
        EXPECT_TRUE(std::isfinite(w.x()) && std::isfinite(w.y()) && std::isfinite(w.z()));
        const QPointF n = vm.normalizedScreenCoordinates(QPointF(5, 5));
        EXPECT_TRUE(std::isfinite(n.x()) && std::isfinite(n.y()));
    }
}

TEST(ViewModelTest, ModelTransformSettersAnnounceAndStore) {
    ViewModel vm;
    const QQuaternion q = QQuaternion::fromAxisAndAngle(0, 0, 1, 30);
    // Four setters, one signal from each.
    EXPECT_EQ(countUpdates(vm,
                           [&] {
                               vm.setTranslation(QVector3D(1, 2, 3));
                               vm.setRotation(q);
                               vm.setScale(QVector3D(2, 2, 2));
                               vm.setZoom(0.3);
                           }),
              4);
    EXPECT_EQ(vm.translation(), QVector3D(1, 2, 3));
    EXPECT_TRUE(qFuzzyCompare(vm.rotation(), q));
    EXPECT_EQ(vm.scale(), QVector3D(2, 2, 2));
    EXPECT_FLOAT_EQ(float(vm.zoom()), 0.3f);
    // The scene moves, not the camera: the origin of the scene is now at (1, 2, 3)
    // as seen by the fixed camera.
    ViewModel moved;
    moved.setTranslation(QVector3D(1, 2, 3));
    // Both sides use the same default camera, so the moved origin must land where an unmoved view
    // puts (1, 2, 3).
    EXPECT_EQ(moved.modelView().map(QVector3D(0, 0, 0)),
              ViewModel().modelView().map(QVector3D(1, 2, 3)));
}

}  // namespace
