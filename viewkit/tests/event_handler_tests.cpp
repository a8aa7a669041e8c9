/*
 * Feeds mouse and wheel events to an EventHandler and watches when it starts a drag, ends one or
 * leaves an event alone. The results are read from the handler's drag state and from the
 * AzimuthZenithController it owns, whose azimuth and zoom show what was passed on. Events form a
 * chain: each new one remembers the previous position, so a test has to send them in the order a
 * user would. The last test stands apart and checks the starting values of the small drag records.
 */
#include <gtest/gtest.h>

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>

#include "test_support.h"
#include "viewkit/azimuth_zenith_controller.h"
#include "viewkit/event_handler.h"
#include "viewkit/rescale.h"
#include "viewkit/rotation.h"
#include "viewkit/translation.h"
#include "viewkit/view_model.h"

using Vantrell::EventHandler;
using Vantrell::ViewModel;

namespace {

// Holds a handler on a sized view and makes events for it. The helpers differ in what they check:
// move and release expect the event to be accepted, while press returns the flag because a press
// can be refused.
class EventHandlerTest : public testing::Test {
protected:
    void SetUp() override { view.resize(800, 600); }

    // A mouse event at a screen position; the scene position is the same
    // point, the last scene position the previous event's.
    std::unique_ptr<QGraphicsSceneMouseEvent> event(QEvent::Type type, QPoint pos,
                                                    Qt::MouseButtons buttons,
                                                    bool accepted = false) {
        auto e = std::make_unique<QGraphicsSceneMouseEvent>(type);
        e->setScreenPos(pos);
        e->setScenePos(pos);
        // Has to come before last is overwritten below. The other way round every move would have
        // a distance of zero, and no drag would turn the view.
        e->setLastScenePos(last);
        e->setButtons(buttons);
        // Starting with true plays the part of a scene item that has already taken the event.
        e->setAccepted(accepted);
        last = pos;
        return e;
    }

    bool press(QPoint pos, Qt::MouseButtons buttons, bool accepted = false) {
        auto e = event(QEvent::GraphicsSceneMousePress, pos, buttons, accepted);
        handler.mousePress(e.get());
        return e->isAccepted();
    }
    void move(QPoint pos, Qt::MouseButtons buttons, bool accepted = false) {
        auto e = event(QEvent::GraphicsSceneMouseMove, pos, buttons, accepted);
        handler.mouseMove(e.get());
        EXPECT_TRUE(e->isAccepted());
    }
    // After a release, buttons() holds the buttons that are still down, so NoButton here means
    // that the last one went up.
    void release(QPoint pos, Qt::MouseButtons stillHeld) {
        auto e = event(QEvent::GraphicsSceneMouseRelease, pos, stillHeld);
        handler.mouseRelease(e.get());
        EXPECT_TRUE(e->isAccepted());
    }

    float azimuth() { return handler.azimuthZenithController().azimuth(); }

    // Comes before handler, whose initialiser takes its address; members are set up in the order
    // they are declared.
    ViewModel view;
    EventHandler handler{&view};
    QPoint last;
};

TEST_F(EventHandlerTest, DragStartsAfterMoreThanThreePixels) {
    EXPECT_TRUE(press(QPoint(100, 100), Qt::LeftButton));
    EXPECT_EQ(handler.dragStart(), QPointF(100, 100));
    EXPECT_FALSE(handler.dragging());

    move(QPoint(101, 100), Qt::LeftButton);
    // Taken as |dx| + |dy|, this point is 2 + 1 = 3 from the press at (100, 100), and the next
    // one, (104, 100), is 4.
    move(QPoint(102, 101), Qt::LeftButton);  // 3 pixels away: still a click
    EXPECT_FALSE(handler.dragging());
    EXPECT_FLOAT_EQ(azimuth(), 168.0f);

    // The move that makes it 4 starts the drag and already orbits by its delta.
    move(QPoint(104, 100), Qt::LeftButton);
    EXPECT_TRUE(handler.dragging());
    // The orbit uses the distance from the previous event, 104 - 102 = 2 pixels or 1 degree.
    // Counting from the press would give 170.
    EXPECT_FLOAT_EQ(azimuth(), 169.0f);
    move(QPoint(114, 100), Qt::LeftButton);
    EXPECT_FLOAT_EQ(azimuth(), 174.0f);
}

TEST_F(EventHandlerTest, MovesWithoutAPressedButtonNeverDrag) {
    EXPECT_TRUE(press(QPoint(100, 100), Qt::LeftButton));
    release(QPoint(100, 100), Qt::NoButton);
    // Far beyond the drag distance, but with no button held it must neither start a drag nor turn
    // the view.
    move(QPoint(200, 200), Qt::NoButton);
    EXPECT_FALSE(handler.dragging());
    EXPECT_FLOAT_EQ(azimuth(), 168.0f);
}

TEST_F(EventHandlerTest, SecondButtonDuringADragIsIgnored) {
    press(QPoint(100, 100), Qt::LeftButton);
    move(QPoint(110, 100), Qt::LeftButton);
    ASSERT_TRUE(handler.dragging());
    // The refused press keeps its unaccepted flag, and the drag start stays at the first press
    // rather than moving to (120, 100).
    EXPECT_FALSE(press(QPoint(120, 100), Qt::LeftButton | Qt::RightButton));
    EXPECT_EQ(handler.dragStart(), QPointF(100, 100));

    release(QPoint(120, 100), Qt::LeftButton);  // right released, left still held
    EXPECT_TRUE(handler.dragging());
    release(QPoint(120, 100), Qt::NoButton);
    EXPECT_FALSE(handler.dragging());
}

// If the release never arrives, the first move that reports no buttons has to end the drag, or the
// view would go on following the pointer.
TEST_F(EventHandlerTest, MoveWithoutButtonsEndsADragWhoseReleaseWasLost) {
    press(QPoint(100, 100), Qt::MiddleButton);
    move(QPoint(100, 120), Qt::MiddleButton);
    ASSERT_TRUE(handler.dragging());
    move(QPoint(100, 140), Qt::NoButton);
    EXPECT_FALSE(handler.dragging());
}

TEST_F(EventHandlerTest, EventsAcceptedBySceneItemsAreLeftAlone) {
    press(QPoint(100, 100), Qt::LeftButton);
    // Fifty pixels would be plenty for a drag, but the event already belongs to someone else, so
    // the handler does not act on it.
    move(QPoint(150, 100), Qt::LeftButton, /*accepted=*/true);
    EXPECT_FALSE(handler.dragging());
    EXPECT_FLOAT_EQ(azimuth(), 168.0f);

    EXPECT_TRUE(press(QPoint(300, 300), Qt::LeftButton, /*accepted=*/true));
    // The accepted press at (300, 300) must not replace the start recorded by the first one.
    EXPECT_EQ(handler.dragStart(), QPointF(100, 100));

    QGraphicsSceneWheelEvent wheel(QEvent::GraphicsSceneWheel);
    wheel.setDelta(120);
    wheel.setAccepted(true);
    handler.wheelSpin(&wheel);
    EXPECT_FLOAT_EQ(handler.azimuthZenithController().zoom(), 0.25f);
    // The same event is sent again with the flag cleared, so the flag alone explains why the zoom
    // now goes from 0.25 to 0.35.
    wheel.setAccepted(false);
    handler.wheelSpin(&wheel);
    EXPECT_FLOAT_EQ(handler.azimuthZenithController().zoom(), 0.35f);
}

TEST_F(EventHandlerTest, NavigationRequestsReachTheController) {
    handler.navTop();
    handler.azimuthZenithController().completeAnimation();
    EXPECT_FLOAT_EQ(handler.azimuthZenithController().zenith(), -90.0f);
    // navTop leaves the zoom at 0.25, so one step in gives 0.275, read here from the view to show
    // that it gets that far.
    handler.navIn();
    handler.azimuthZenithController().completeAnimation();
    EXPECT_FLOAT_EQ(float(view.zoom()), 0.275f);
    EXPECT_EQ(handler.viewModel(), &view);
    // The controller goes with its handler.
    EXPECT_EQ(handler.azimuthZenithController().parent(), &handler);
}

TEST(DragRecordTest, ConstructorsZeroTheVectorsAndVectorZTurnsAboutTheCentre) {
    // Const and without an initialiser, so the values checked next can come only from the type
    // itself.
    const Vantrell::Translation translation;
    EXPECT_EQ(translation.start, QVector3D(0, 0, 0));
    EXPECT_EQ(translation.current, QVector3D(0, 0, 0));

    Vantrell::Rotation rotation;
    EXPECT_EQ(rotation.axis, QVector3D(0, 0, 0));
    EXPECT_EQ(rotation.center, QVector3D(0, 0, 0));
    rotation.center = QVector3D(1, 2, 3);
    // The arguments are an angle in degrees and a radius: 10 units at 90 degrees from the centre
    // (1, 2, 3) give (1, 2 + 10, 3). The cosine of 90 degrees is not exactly 0 in floating point,
    // so x and y get a tolerance, while z is taken over unchanged.
    const QVector3D p = rotation.vectorZ(90, 10);
    EXPECT_NEAR(p.x(), 1.0f, 1e-5f);
    EXPECT_NEAR(p.y(), 12.0f, 1e-5f);
    EXPECT_EQ(p.z(), 3.0f);

    const Vantrell::Rescale rescale;
    for (const QVector3D& v : {rescale.origin, rescale.center, rescale.size, rescale.pointer}) {
        EXPECT_EQ(v, QVector3D(0, 0, 0));
    }
}

}  // namespace
