/*
 * Drives an AzimuthZenithController on an 800 by 600 ViewModel and checks what nav slots, drags
 * and wheel turns do to azimuth, zenith, zoom and translation. Two sorts of value are compared:
 * the shown one, such as azimuth(), and the one an animation heads for, such as targetAzimuth(). A
 * nav slot moves the target at once, while the shown value gets there with time or through
 * completeAnimation(). Drags and wheel turns act on the shown value directly and end the animation
 * in progress. Google Test builds a new fixture for each test, so each starts from the home view.
 */
#include <gtest/gtest.h>

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>

#include "test_support.h"
#include "viewkit/azimuth_zenith_controller.h"
#include "viewkit/view_model.h"

#include <testsupport/qt/animation_clock.h>

#include <chrono>

using Vantrell::AzimuthZenithController;
using Vantrell::ViewModel;

namespace {

using viewkit_test::expectNear;

// Calls the controller's handlers directly with hand-made events, so neither a scene nor an event
// loop takes part. The drag, wheel and press helpers hide the event set-up from the tests.
class AzimuthZenithControllerTest : public testing::Test {
protected:
    void SetUp() override {
        // The size matters to the pan test, where a drag of 60 pixels has to be a tenth of the 600
        // pixel height.
        view.resize(800, 600);
        controller = std::make_unique<AzimuthZenithController>(&view);
    }

    // Sends one move event that carries the whole distance as the difference between the last and
    // the current scene position. No press comes first, because this handler works from the move
    // alone.
    void drag(QPointF from, QPointF to, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
        event.setLastScenePos(from);
        event.setScenePos(to);
        event.setButtons(buttons);
        event.setModifiers(modifiers);
        // A new QEvent starts out accepted, so the flag is cleared first. Otherwise the check
        // after the call would pass even if the handler ignored the event.
        event.setAccepted(false);
        controller->mouseMoveEvent(&event);
        EXPECT_TRUE(event.isAccepted());
    }

    // The delta is in Qt's wheel units, where one notch of a common mouse is 120. A positive delta
    // zooms in.
    void wheel(int delta) {
        QGraphicsSceneWheelEvent event(QEvent::GraphicsSceneWheel);
        event.setDelta(delta);
        event.setAccepted(false);
        controller->wheelEvent(&event);
        EXPECT_TRUE(event.isAccepted());
    }

    // Ends the animation after every press, so that the next press starts from a view at rest.
    // Tests about overlapping presses call the slots themselves instead.
    void press(void (AzimuthZenithController::*slot)(), int times = 1) {
        for (int i = 0; i < times; ++i) {
            (controller.get()->*slot)();
            controller->completeAnimation();
        }
    }

    // Declared before the controller, which is built on its address. Members are destroyed in
    // reverse order, so the view outlives the controller.
    ViewModel view;
    std::unique_ptr<AzimuthZenithController> controller;
};

TEST_F(AzimuthZenithControllerTest, NewControllerShowsTheHomeView) {
    EXPECT_FLOAT_EQ(controller->azimuth(), 168.0f);
    EXPECT_FLOAT_EQ(controller->zenith(), -20.0f);
    EXPECT_EQ(controller->translation(), QVector3D(0, -15, -40));
    EXPECT_FLOAT_EQ(controller->zoom(), 0.25f);
    EXPECT_FLOAT_EQ(float(view.zoom()), 0.25f);
    EXPECT_EQ(view.translation(), QVector3D(0, -15, -40));
    // In a quaternion product the right-hand factor acts first: the model turns by 168 degrees
    // about z, then tilts by -20 about x. Swapping the factors would give a different view.
    const QQuaternion expected =
        QQuaternion::fromAxisAndAngle(1, 0, 0, -20) * QQuaternion::fromAxisAndAngle(0, 0, 1, 168);
    EXPECT_TRUE(qFuzzyCompare(view.rotation(), expected));
}

TEST_F(AzimuthZenithControllerTest, SettersWrapTheAzimuthAndClampTheRest) {
    // The azimuth is kept from 0 up to but not including 360: -30 becomes 330, 725 loses two turns
    // and becomes 5, and 360 itself becomes 0.
    const struct {
        float in;
        float azimuth;
    } azimuths[] = {{-30, 330}, {725, 5}, {360, 0}, {0, 0}, {359.5f, 359.5f}, {-720, 0}};
    for (const auto& c : azimuths) {
        controller->setAzimuth(c.in);
        EXPECT_FLOAT_EQ(controller->azimuth(), c.azimuth) << c.in;
    }
    // Unlike the azimuth, the zenith does not wrap: -120 stops at -90 and 120 at 90.
    const struct {
        float in;
        float zenith;
    } zeniths[] = {{-120, -90}, {120, 90}, {-45, -45}};
    for (const auto& c : zeniths) {
        controller->setZenith(c.in);
        EXPECT_FLOAT_EQ(controller->zenith(), c.zenith) << c.in;
    }
    controller->setZoom(5.0f);
    EXPECT_FLOAT_EQ(controller->zoom(), 1.35f);
    controller->setZoom(0.0f);
    EXPECT_FLOAT_EQ(controller->zoom(), 0.15f);
    // Each axis is clamped by itself, and y has a tighter lower limit than z: -70 becomes -50,
    // while -300 becomes -100. The view has to receive the clamped vector too.
    controller->setTranslation(QVector3D(500, -70, -300));
    EXPECT_EQ(controller->translation(), QVector3D(100, -50, -100));
    EXPECT_EQ(view.translation(), QVector3D(100, -50, -100));
}

// A target may leave the 0 to 360 range so that the animation keeps its direction, while the
// azimuth shown is wrapped. Each press adds or takes away 45 degrees.
TEST_F(AzimuthZenithControllerTest, TurnPressesNeverSpinTheLongWayRound) {
    for (float expected : {213.0f, 258.0f, 303.0f, 348.0f}) {
        controller->navLeft();
        EXPECT_FLOAT_EQ(controller->targetAzimuth(), expected);
        controller->completeAnimation();
    }
    // 348 + 45 is 393. A target wrapped to 33 here would make the animation run back through 315
    // degrees.
    controller->navLeft();
    EXPECT_FLOAT_EQ(controller->targetAzimuth(), 393.0f);
    controller->completeAnimation();
    EXPECT_FLOAT_EQ(controller->azimuth(), 33.0f);

    // The next turn goes from 33 to 78, not from 33 all the way to 438.
    controller->navLeft();
    EXPECT_FLOAT_EQ(controller->targetAzimuth(), 78.0f);
    controller->completeAnimation();
    EXPECT_FLOAT_EQ(controller->azimuth(), 78.0f);

    // Quick presses before the animations end still add up.
    controller->navRight();
    controller->navRight();
    controller->navRight();
    // Three presses take 3 * 45 = 135 from 78, which gives -57, shown as 303. This holds only if
    // each press counts from the previous target and not from the azimuth shown at that moment.
    EXPECT_FLOAT_EQ(controller->targetAzimuth(), -57.0f);
    controller->completeAnimation();
    EXPECT_FLOAT_EQ(controller->azimuth(), 303.0f);
}

// A fixed view has one azimuth, but its target may be a full turn away from it, whichever is
// nearer to the start. From 300, side view at 90 is 210 degrees back but 150 forward to 450, so
// the target is 450.
TEST_F(AzimuthZenithControllerTest, FixedViewsTurnTheShorterWay) {
    struct Case {
        float from;
        void (AzimuthZenithController::*slot)();
        float target;
        float shown;
    };
    // The two starts at 350 fall on either side of half a turn: 180 is 170 degrees back and is
    // taken as it is, while home at 168 is 182 back, so 528, at 178 forward, wins.
    const Case cases[] = {
        {300.0f, &AzimuthZenithController::navSide, 450.0f, 90.0f},
        {10.0f, &AzimuthZenithController::navFront, 180.0f, 180.0f},
        {350.0f, &AzimuthZenithController::navTop, 180.0f, 180.0f},
        {350.0f, &AzimuthZenithController::navHome, 528.0f, 168.0f},
        {200.0f, &AzimuthZenithController::navHome, 168.0f, 168.0f},
    };
    for (const Case& c : cases) {
        controller->setAzimuth(c.from);
        (controller.get()->*c.slot)();
        EXPECT_FLOAT_EQ(controller->targetAzimuth(), c.target) << c.from;
        controller->completeAnimation();
        EXPECT_FLOAT_EQ(controller->azimuth(), c.shown) << c.from;
    }
}

TEST_F(AzimuthZenithControllerTest, TiltPressesStopAtTheClampedZenith) {
    press(&AzimuthZenithController::navUp, 2);
    // The target is not clamped, only the zenith shown: -20 - 45 - 45 is -110, seen as -90.
    EXPECT_FLOAT_EQ(controller->targetZenith(), -110.0f);
    EXPECT_FLOAT_EQ(controller->zenith(), -90.0f);
    controller->navDown();
    // Counted from the target, -110 + 45 is -65. Starting from the -90 shown would give -45.
    EXPECT_FLOAT_EQ(controller->targetZenith(), -65.0f);
    controller->completeAnimation();
    EXPECT_FLOAT_EQ(controller->zenith(), -65.0f);
}

// The zoom target has to match the zoom before any press; otherwise the first step would start
// from some other value.
TEST_F(AzimuthZenithControllerTest, FirstZoomPressZoomsFromTheCurrentZoom) {
    EXPECT_FLOAT_EQ(controller->targetZoom(), 0.25f);
    press(&AzimuthZenithController::navIn);
    EXPECT_FLOAT_EQ(controller->zoom(), 0.275f);

    // Uses a second controller so that navOut is also tried as the very first press: 0.25 - 0.025
    // is 0.225.
    ViewModel other;
    AzimuthZenithController second(&other);
    second.navOut();
    second.completeAnimation();
    EXPECT_FLOAT_EQ(second.zoom(), 0.225f);

    // A zoom set from elsewhere is where the next press starts.
    controller->setZoom(0.8f);
    press(&AzimuthZenithController::navOut);
    // Shows that a step is a fixed 0.025 and not a tenth of the zoom: 0.8 - 0.025 is 0.775, where
    // a tenth would give 0.72. From 0.25 the two rules look the same.
    EXPECT_FLOAT_EQ(controller->zoom(), 0.775f);
}

TEST_F(AzimuthZenithControllerTest, ZoomStaysWithinItsLimits) {
    controller->setZoom(1.34f);
    press(&AzimuthZenithController::navIn);
    EXPECT_FLOAT_EQ(controller->zoom(), 1.35f);
    press(&AzimuthZenithController::navIn);
    EXPECT_FLOAT_EQ(controller->zoom(), 1.35f);
    // The zoom target is clamped as well, in contrast to the zenith target, so presses at the
    // limit leave nothing to undo.
    EXPECT_FLOAT_EQ(controller->targetZoom(), 1.35f);

    // Sixty steps of 0.025 make 1.5, more than the 1.2 between the two limits.
    press(&AzimuthZenithController::navOut, 60);
    EXPECT_FLOAT_EQ(controller->zoom(), 0.15f);

    wheel(-120);
    EXPECT_FLOAT_EQ(controller->zoom(), 0.15f);
    // A notch is worth 0.1. The notch before this one was lost at the limit, so this one counts
    // from 0.15 and reaches 0.25.
    wheel(120);
    EXPECT_FLOAT_EQ(controller->zoom(), 0.25f);
    wheel(120 * 20);
    EXPECT_FLOAT_EQ(controller->zoom(), 1.35f);
}

TEST_F(AzimuthZenithControllerTest, WheelDuringAZoomAnimationZoomsFromWhereItIs) {
    // Has to exist before navIn starts the animation that it is to move on by hand.
    testsupport::qt::AnimationClock clock;
    controller->navIn();  // from 0.25 to 0.275 in 500 ms
    clock.advance(std::chrono::milliseconds(200));
    const float shown = controller->zoom();
    EXPECT_NEAR(shown, 0.26f, 1e-5f);  // two fifths of the way
    // The wheel adds to the zoom on screen, about 0.26, and not to the animation's target of
    // 0.275. It must also stop the animation, or completeAnimation() would pull the zoom back to
    // 0.275.
    wheel(120);
    const float afterWheel = controller->zoom();
    EXPECT_NEAR(afterWheel, shown + 0.1f, 1e-6f);
    controller->completeAnimation();  // nothing left running
    EXPECT_FLOAT_EQ(controller->zoom(), afterWheel);
    EXPECT_FLOAT_EQ(controller->targetZoom(), afterWheel);
}

TEST_F(AzimuthZenithControllerTest, NavigationSlotsGoToTheirViews) {
    const struct {
        void (AzimuthZenithController::*slot)();
        float azimuth;
        float zenith;
        QVector3D translation;
    } cases[] = {
        {&AzimuthZenithController::navTop, 180, -90, QVector3D(0, 0, 0)},
        {&AzimuthZenithController::navSide, 90, 0, QVector3D(0, -15, -40)},
        {&AzimuthZenithController::navFront, 180, 0, QVector3D(0, -15, -40)},
        {&AzimuthZenithController::navHome, 168, -20, QVector3D(0, -15, -40)},
    };
    for (const auto& c : cases) {
        // Starts every case away from all four views, so that a slot which leaves a value alone
        // cannot pass by chance.
        controller->setAzimuth(300);
        controller->setZenith(10);
        controller->setZoom(1.0f);
        controller->setTranslation(QVector3D(20, 20, 20));
        press(c.slot);
        EXPECT_FLOAT_EQ(controller->azimuth(), c.azimuth);
        EXPECT_FLOAT_EQ(controller->zenith(), c.zenith);
        expectNear(controller->translation(), c.translation, 1e-3f);
    }
    // navHome is the last case, so this reads the zoom that it brought back from 1.0.
    EXPECT_FLOAT_EQ(controller->zoom(), 0.25f);  // only home resets the zoom

    // New defaults change where navHome goes, not the view on screen, so the azimuth stays at 168
    // until the press.
    controller->setDefaultAzimuth(10);
    controller->setDefaultZenith(-30);
    controller->setDefaultZoom(0.5f);
    controller->setDefaultTranslation(QVector3D(1, 2, 3));
    EXPECT_FLOAT_EQ(controller->azimuth(), 168.0f);  // nothing moves yet
    press(&AzimuthZenithController::navHome);
    EXPECT_FLOAT_EQ(controller->azimuth(), 10.0f);
    EXPECT_FLOAT_EQ(controller->zenith(), -30.0f);
    EXPECT_FLOAT_EQ(controller->zoom(), 0.5f);
    expectNear(controller->translation(), QVector3D(1, 2, 3), 1e-3f);
}

// Changing the projection swaps the home angles but does not turn the view; the new pair, 135 and
// -45, shows up at the next navHome. The home zoom is 0.25 here too.
TEST_F(AzimuthZenithControllerTest, OrthographicViewHasItsOwnHome) {
    view.setProjectionMode(ViewModel::Orthographic);
    EXPECT_FLOAT_EQ(controller->azimuth(), 168.0f);
    EXPECT_FLOAT_EQ(controller->zenith(), -20.0f);
    press(&AzimuthZenithController::navHome);
    EXPECT_FLOAT_EQ(controller->azimuth(), 135.0f);
    EXPECT_FLOAT_EQ(controller->zenith(), -45.0f);
    EXPECT_FLOAT_EQ(controller->zoom(), 0.25f);

    // Switches back from orthographic, which brings back the home angles 168 and -20.
    view.orthoViewToggled();
    press(&AzimuthZenithController::navHome);
    EXPECT_FLOAT_EQ(controller->azimuth(), 168.0f);
    EXPECT_FLOAT_EQ(controller->zenith(), -20.0f);
}

TEST_F(AzimuthZenithControllerTest, DragOrbitsHalfADegreePerPixel) {
    controller->navLeft();  // a running animation is stopped by the drag
    // Ten pixels to the right add 5 degrees to the 168 still shown. The target of 213 set by
    // navLeft has to be dropped, which the target checks below confirm.
    drag(QPointF(100, 100), QPointF(110, 100), Qt::LeftButton);
    EXPECT_FLOAT_EQ(controller->azimuth(), 173.0f);
    drag(QPointF(110, 100), QPointF(110, 110), Qt::RightButton);
    EXPECT_FLOAT_EQ(controller->zenith(), -25.0f);
    EXPECT_FLOAT_EQ(controller->targetAzimuth(), 173.0f);
    EXPECT_FLOAT_EQ(controller->targetZenith(), -25.0f);
    controller->completeAnimation();
    EXPECT_FLOAT_EQ(controller->azimuth(), 173.0f);

    // 173 - 200 is -27, which wraps to 333, and -25 - 200 is -225, which stops at -90. One large
    // step follows the same rules as many small ones.
    drag(QPointF(0, 0), QPointF(-400, 400), Qt::LeftButton);
    EXPECT_FLOAT_EQ(controller->azimuth(), 333.0f);
    EXPECT_FLOAT_EQ(controller->zenith(), -90.0f);
}

TEST_F(AzimuthZenithControllerTest, ShiftOrMiddleButtonDragPansWithThePointer) {
    const struct {
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{Qt::LeftButton, Qt::ShiftModifier}, {Qt::MiddleButton, Qt::NoModifier}};
    for (const auto& c : cases) {
        controller->setTranslation(QVector3D(0, 0, 0));
        const QPointF before = view.worldToScreenFlipped(QVector3D(0, 0, 0));
        // A tenth of the viewport height to the right and down.
        drag(QPointF(100, 100), QPointF(160, 160), c.buttons, c.modifiers);
        EXPECT_FLOAT_EQ(controller->azimuth(), 168.0f);
        // zoomAdjustmentFactor() serves as the world height of the viewport, so a tenth of the
        // height moves the model by a tenth of it. Right lowers x and down lowers z, while y stays
        // as it was.
        const float units = float(0.1 * view.zoomAdjustmentFactor());
        expectNear(controller->translation(), QVector3D(-units, 0, -units), 1e-2f);
        const QPointF after = view.worldToScreenFlipped(QVector3D(0, 0, 0));
        // Checks the direction on screen apart from the world signs. The point must follow the 60
        // pixel drag by more than half of it on both axes.
        EXPECT_GT(after.x(), before.x() + 30);
        EXPECT_GT(after.y(), before.y() + 30);
    }
    // A pan is held to the same limits as setTranslation, and dragging upwards raises z instead of
    // lowering it.
    drag(QPointF(0, 0), QPointF(6000, -6000), Qt::MiddleButton);
    EXPECT_EQ(controller->translation(), QVector3D(-100, 0, 100));
}

}  // namespace
