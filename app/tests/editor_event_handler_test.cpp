// The editor's mouse handling and its controllers, driven with synthetic
// graphics-scene mouse events.
#include "editor_driver.h"
#include "scene_fixture.h"

#include <controller/editor_event_handler.h>
#include <model/mesh_node.h>

#include <viewkit/azimuth_zenith_controller.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using scenetest::EditorDriver;
using scenetest::near;

// Puts the extents in x, y, z order, with depth as y and height as z, so that near() can compare
// them at once: {-10, -10, 0} to {10, 10, 20} gives (20, 20, 20).
QVector3D sizeOf(const Vantrell::BoundingBox& box) {
    return QVector3D(float(box.width()), float(box.depth()), float(box.height()));
}

// Connects a real handler to the fixture's scene and view and records what its signals report, so
// that a test can check the parts, the signals and the undo list after the same gesture. The
// handler starts in camera mode; a test that needs a transform has to switch the mode first.
class EditorEventHandlerTest : public scenetest::SceneFixture {
protected:
    EditorEventHandlerTest() : handler(scene.get(), &view, nullptr), mouse(&handler) {
        // Looking down on the plate at an angle, so that every pointer ray
        // meets it.
        handler.azimuthZenithController().setZenith(-60);
        QObject::connect(&handler, &EditorEventHandler::startTransform,
                         [this](const QString& name) { started.append(name); });
        QObject::connect(&handler, &EditorEventHandler::finishTransform, [this] { ++finished; });
        QObject::connect(&handler, &EditorEventHandler::moveTransform,
                         [this](const Vantrell::Translation& t) { moves.push_back(t); });
        QObject::connect(&handler, &EditorEventHandler::turnTransform,
                         [this](const Vantrell::Rotation& r) { turns.push_back(r); });
        QObject::connect(&handler, &EditorEventHandler::scaleTransform,
                         [this](const Vantrell::Rescale& r) { scales.push_back(r); });
    }

    // Where a world point is seen, rounded to the pixel grid of real events.
    QPointF at(QVector3D world) const { return screenPoint(world); }
    QVector3D centreOf(SceneNode* node) const { return node->minimalBounds().center(); }

    EditorEventHandler handler;
    EditorDriver mouse;
    QStringList started;
    int finished = 0;
    std::vector<Vantrell::Translation> moves;
    std::vector<Vantrell::Rotation> turns;
    std::vector<Vantrell::Rescale> scales;
};

// The event handler

TEST_F(EditorEventHandlerTest, ATranslateDragSelectsMovesAndRecordsOneStep) {
    SceneNode* part = addBox({-10, -10, 0}, {10, 10, 20});
    handler.switchToTranslateMode();
    const QPointF grab = at(centreOf(part));
    mouse.press(grab, Qt::LeftButton);
    EXPECT_TRUE(part->isSelected());
    EXPECT_TRUE(started.isEmpty());

    mouse.move(grab + QPointF(40, 0), Qt::LeftButton);
    mouse.move(grab + QPointF(80, 10), Qt::LeftButton);
    EXPECT_EQ(started, QStringList({"Object move"}));
    EXPECT_TRUE(scene->isDragInProgress());
    // The move that starts the drag already shifts the part and reports it, so two pointer moves
    // give two records, not one.
    EXPECT_EQ(int(moves.size()), 2);
    // The part stays under the pointer, at its own height.
    EXPECT_NEAR(part->minimalBounds().min().z(), 0.0f, 1e-4f);
    const QPointF seen = at(centreOf(part));
    EXPECT_NEAR(seen.x(), grab.x() + 80, 2.0);

    mouse.release(grab + QPointF(80, 10));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(scene->isDragInProgress());
    EXPECT_EQ(scene->undoNames(), QStringList({"Object move"}));
    EXPECT_TRUE(part->isSelected());
}

TEST_F(EditorEventHandlerTest, RightAndMiddleDragsMoveTheCameraInEveryMode) {
    SceneNode* part = addBox({-10, -10, 0}, {10, 10, 20});
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(button);
        // The second round needs an empty selection again, or the check after the press would pass
        // on what the first round left selected. The grab point is computed anew as well, because
        // the first drag has changed the camera.
        scene->selectNone();
        handler.switchToTranslateMode();
        const QPointF grab = at(centreOf(part));
        const QVector3D before = centreOf(part);
        const float azimuth = handler.azimuthZenithController().azimuth();
        const QVector3D pan = handler.azimuthZenithController().translation();
        mouse.press(grab, button);
        EXPECT_TRUE(part->isSelected());  // a right or middle press still selects
        mouse.move(grab + QPointF(30, 0), button);
        mouse.move(grab + QPointF(60, 0), button);
        mouse.release(grab + QPointF(60, 0));
        EXPECT_TRUE(handler.azimuthZenithController().azimuth() != azimuth ||
                    handler.azimuthZenithController().translation() != pan);
        EXPECT_TRUE(near(centreOf(part), before));
        EXPECT_TRUE(part->isSelected());
    }
    // Translate mode was on throughout, so empty lists here mean that the button, not the mode,
    // decided for the camera.
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(scene->undoNames().isEmpty());
}

TEST_F(EditorEventHandlerTest, ADragStartsOnlyBeyondThreePixels) {
    SceneNode* part = addBox({-10, -10, 0}, {10, 10, 20});
    handler.switchToTranslateMode();
    const QPointF grab = at(centreOf(part));
    mouse.press(grab, Qt::LeftButton);
    mouse.move(grab + QPointF(2, 1), Qt::LeftButton);  // 3 pixels (Manhattan)
    EXPECT_FALSE(handler.dragging());
    EXPECT_TRUE(started.isEmpty());
    // The distance counts from the press, not from the last event: this point is 1 pixel from the
    // previous one but 4 from the grab.
    mouse.move(grab + QPointF(2, 2), Qt::LeftButton);  // 4 pixels
    EXPECT_TRUE(handler.dragging());
    EXPECT_EQ(started, QStringList({"Object move"}));
    mouse.release(grab + QPointF(2, 2));
}

TEST_F(EditorEventHandlerTest, AReleaseLostOutsideEndsTheDragAtTheNextMove) {
    SceneNode* part = addBox({-10, -10, 0}, {10, 10, 20});
    handler.switchToRotateMode();
    const QPointF grab = at(centreOf(part) + QVector3D(5, 0, 0));
    mouse.press(grab, Qt::LeftButton);
    mouse.move(grab + QPointF(0, 20), Qt::LeftButton);
    EXPECT_EQ(started, QStringList({"Object rotation"}));
    // A move with no button held is how a lost release shows up. The handler closes the drag as a
    // release would, with one finish signal and one undo step.
    mouse.move(grab + QPointF(0, 30), Qt::NoButton);
    EXPECT_FALSE(handler.dragging());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(scene->undoNames(), QStringList({"Object rotation"}));
}

TEST_F(EditorEventHandlerTest, EventsTakenByOnCanvasWidgetsAreLeftAlone) {
    SceneNode* part = addBox({-10, -10, 0}, {10, 10, 20});
    handler.switchToTranslateMode();
    const QPointF grab = at(centreOf(part));
    // The flag goes in as true and has to come out as true. The handler must neither select nor
    // drag, although the pointer is on the part and the 40 pixels that follow would be enough for
    // a drag.
    EXPECT_TRUE(mouse.press(grab, Qt::LeftButton, Qt::NoModifier, /*accepted=*/true));
    mouse.move(grab + QPointF(40, 0), Qt::LeftButton, Qt::NoModifier, /*accepted=*/true);
    mouse.release(grab + QPointF(40, 0), Qt::NoButton, Qt::NoModifier, /*accepted=*/true);
    EXPECT_FALSE(part->isSelected());
    EXPECT_FALSE(handler.dragging());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(near(centreOf(part), {0, 0, 10}));
}

TEST_F(EditorEventHandlerTest, SwitchingTheModeKeepsTheRunningDragsController) {
    SceneNode* part = addBox({-10, -10, 0}, {10, 10, 20});
    handler.switchToTranslateMode();
    const QPointF grab = at(centreOf(part));
    mouse.press(grab, Qt::LeftButton);
    mouse.move(grab + QPointF(20, 0), Qt::LeftButton);
    // The new mode is reported at once, while the running drag stays with the controller it began
    // with. The second move therefore still adds to `moves`, and the undo step keeps the name
    // announced at the start.
    handler.switchToRotateMode();
    EXPECT_EQ(handler.mode(), EditorEventHandler::RotateMode);
    mouse.move(grab + QPointF(40, 0), Qt::LeftButton);
    mouse.release(grab + QPointF(40, 0));
    EXPECT_EQ(int(moves.size()), 2);
    EXPECT_EQ(int(turns.size()), 0);
    EXPECT_EQ(scene->undoNames(), QStringList({"Object move"}));
}

TEST_F(EditorEventHandlerTest, HoverFollowsThePointerUntilADragStarts) {
    SceneNode* part = addBox({-10, -10, 0}, {10, 10, 20});
    const QPointF over = at(centreOf(part));
    const QPointF away(5, 5);
    mouse.move(over, Qt::NoButton);
    EXPECT_EQ(scene->hoveredNode(), part);
    EXPECT_TRUE(part->isHovered());
    mouse.move(away, Qt::NoButton);
    EXPECT_EQ(scene->hoveredNode(), nullptr);
    EXPECT_FALSE(part->isHovered());

    mouse.move(over, Qt::NoButton);
    mouse.press(over, Qt::LeftButton);  // camera mode
    mouse.move(over + QPointF(10, 0), Qt::LeftButton);
    EXPECT_TRUE(handler.dragging());
    EXPECT_EQ(scene->hoveredNode(), nullptr);
    mouse.move(over, Qt::LeftButton);  // no hover picking while dragging
    EXPECT_EQ(scene->hoveredNode(), nullptr);
    mouse.release(over);
}

TEST_F(EditorEventHandlerTest, ATransformPressWithNothingSelectedNeverDrags) {
    SceneNode* part = addBox({-10, -10, 0}, {10, 10, 20});
    handler.switchToScaleMode();
    const QPointF empty(5, 5);
    mouse.press(empty, Qt::LeftButton);
    // This is 200 pixels by the Manhattan measure, far beyond the threshold, so it is the missing
    // selection that holds the drag back.
    mouse.move(empty + QPointF(100, 100), Qt::LeftButton);
    EXPECT_FALSE(handler.dragging());
    mouse.release(empty + QPointF(100, 100));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(near(sizeOf(part->minimalBounds()), {20, 20, 20}));
}

TEST_F(EditorEventHandlerTest, UndoAndDeleteWaitUntilTheDragIsOver) {
    SceneNode* part = addBox({-10, -10, 0}, {10, 10, 20});
    scene->selectNodes({part});
    // Gives undo a step to take back and lifts the bottom to z = 1. If the undo during the drag
    // went through, the part would end at z = 0 and the last height check would fail.
    scene->moveSelectionBy({0, 0, 1});
    handler.switchToTranslateMode();
    const QPointF grab = at(centreOf(part));
    mouse.press(grab, Qt::LeftButton);
    mouse.move(grab + QPointF(20, 0), Qt::LeftButton);
    // These two calls are dropped, not postponed: after the release the part is still there and
    // both undo steps are still in the list.
    scene->undo();
    scene->deleteSelection();
    // The controllers still act on the live part.
    mouse.move(grab + QPointF(40, 0), Qt::LeftButton);
    mouse.release(grab + QPointF(40, 0));
    EXPECT_EQ(scene->partsRoot()->children(), QList<SceneNode*>({part}));
    EXPECT_EQ(scene->undoNames(), QStringList({"Move object", "Object move"}));
    EXPECT_NEAR(part->minimalBounds().min().z(), 1.0f, 1e-4f);
}

// The transform controllers

TEST_F(EditorEventHandlerTest, ShiftMovesAlongTheVerticalOnly) {
    SceneNode* part = addBox({-10, -10, 0}, {10, 10, 20});
    scene->selectNodes({part});
    handler.switchToTranslateMode();
    const struct {
        Qt::KeyboardModifiers modifiers;
        bool vertical;
    } cases[] = {{Qt::NoModifier, false}, {Qt::ShiftModifier, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertical);
        const QVector3D before = centreOf(part);
        const QPointF grab = at(before);
        mouse.press(grab, Qt::LeftButton, c.modifiers);
        mouse.move(grab + QPointF(15, -25), Qt::LeftButton, c.modifiers);
        // The pointer ends 30 pixels to the right and 50 up. With Shift the sideways share must
        // vanish completely, hence the exact zeros for x and y; without Shift it is the height
        // that stays, within rounding.
        mouse.move(grab + QPointF(30, -50), Qt::LeftButton, c.modifiers);
        mouse.release(grab + QPointF(30, -50), Qt::NoButton, c.modifiers);
        const QVector3D moved = centreOf(part) - before;
        if (c.vertical) {
            EXPECT_EQ(moved.x(), 0.0f);
            EXPECT_EQ(moved.y(), 0.0f);
            EXPECT_GT(moved.z(), 1.0f);  // up the screen is up
        } else {
            EXPECT_NEAR(moved.z(), 0.0f, 1e-5f);
            EXPECT_GT(std::hypot(moved.x(), moved.y()), 1.0f);
        }
    }
}

TEST_F(EditorEventHandlerTest, AMoveThatProjectsOntoItselfStillReportsTheTranslation) {
    SceneNode* part = addBox({-10, -10, 0}, {10, 10, 20});
    handler.switchToTranslateMode();
    const QPointF grab = at(centreOf(part));
    mouse.press(grab, Qt::LeftButton);
    mouse.move(grab + QPointF(20, 0), Qt::LeftButton);
    const LibZaziv::Transform before = part->transform();
    // Nothing is left to move, yet a second record is sent, with `current` at the part's centre.
    // Code that skips unchanged positions must still emit the signal.
    mouse.move(grab + QPointF(20, 0), Qt::LeftButton);  // the same point again
    EXPECT_EQ(int(moves.size()), 2);
    EXPECT_EQ(part->transform().translation, before.translation);
    const auto record = moves.back();
    EXPECT_TRUE(near(record.current, centreOf(part)));
    mouse.release(grab + QPointF(20, 0));
}

TEST_F(EditorEventHandlerTest, TurnsFollowThePlateAngleAndSnapWithCtrl) {
    // A part floating above the plate: the turn's centre still lies on it.
    SceneNode* part = addBox({-10, -20, 30}, {10, 20, 40});
    scene->selectNodes({part});
    handler.switchToRotateMode();
    // A point on the plate 60 units from the origin, which lies right below the box's centre, so
    // the argument is the angle that the turn sees. For 20 degrees it is about (56.4, 20.5, 0).
    const auto plate = [](double degrees) {
        const double r = degrees * 3.141592653589793 / 180.0;
        return QVector3D(float(60 * std::cos(r)), float(60 * std::sin(r)), 0);
    };
    // The pointer goes from 20 to 12 degrees, a difference of -8, which counts as 360 - 8 = 352.
    // With Ctrl the start reads 15 and the turn 345, the multiple of 15 just below 352.
    const struct {
        Qt::KeyboardModifiers modifiers;
        double startAngle, turn;
    } cases[] = {
        // From 20 degrees to 12, slightly clockwise: never a negative turn.
        {Qt::NoModifier, 20, 352},
        {Qt::ControlModifier, 15, 345},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        scene->selectNone();
        scene->selectNodes({scene->partsRoot()->children().first()});
        SceneNode* target = scene->partsRoot()->children().first();
        // Each case begins unrotated, so that the rotation checked at the end is the turn of this
        // drag alone.
        target->transform().rotation = Eigen::Quaternionf::Identity();
        turns.clear();
        mouse.press(at(plate(20)), Qt::LeftButton, c.modifiers);
        mouse.move(at(plate(16)), Qt::LeftButton, c.modifiers);
        mouse.move(at(plate(12)), Qt::LeftButton, c.modifiers);
        mouse.release(at(plate(12)), Qt::NoButton, c.modifiers);
        ASSERT_EQ(int(turns.size()), 2);
        const auto record = turns.back();
        EXPECT_NEAR(record.startAngle, c.startAngle, 0.5);
        // `angle` is the end angle, not the turn, and may pass a full circle: about 20 + 352 = 372
        // without Ctrl, and 15 + 345 = 360 with it.
        EXPECT_NEAR(record.angle - record.startAngle, c.turn, 0.5);
        EXPECT_EQ(record.center.z(), 0.0f);
        EXPECT_EQ(record.axis, QVector3D(0, 0, 1));
        // The part turned counter-clockwise by the same angle.
        const double r = c.turn * 3.141592653589793 / 180.0;
        // The turned x axis is (cos, sin) of the turn: about (0.99, -0.14) for 352 degrees and
        // (0.97, -0.26) for 345. A turn in the wrong direction would flip the sign of y.
        const Eigen::Vector3f x = target->transform().rotation * Eigen::Vector3f::UnitX();
        EXPECT_NEAR(x.x(), std::cos(r), 1e-2);
        EXPECT_NEAR(x.y(), std::sin(r), 1e-2);
        if (c.modifiers & Qt::ControlModifier) {
            EXPECT_EQ(std::fmod(record.angle - record.startAngle, 15.0), 0.0);
        }
    }
    (void)part;
}

TEST_F(EditorEventHandlerTest, ScalingFollowsTheDistanceRatioAndKeepsTheBottom) {
    SceneNode* part = addBox({-5, -5, 2}, {5, 5, 12});
    scene->selectNodes({part});
    handler.switchToScaleMode();
    const QPointF centre = at(centreOf(part));
    // Ten pixels from the centre, so that the move onto the centre is long enough to start the
    // drag. This distance is not the reference for scaling: 60 pixels would then give a factor of
    // 6, not 2.
    mouse.press(centre + QPointF(-10, 0), Qt::LeftButton);
    // The first move of the drag lies right over the centre: no distance to
    // go by yet, so nothing is scaled.
    mouse.move(centre, Qt::LeftButton);
    EXPECT_TRUE(handler.dragging());
    EXPECT_EQ(int(scales.size()), 0);
    EXPECT_TRUE(near(sizeOf(part->minimalBounds()), {10, 10, 10}));

    // The first move with a usable distance sets the reference, 30 pixels, and so leaves the size
    // alone; the next one gives 60 / 30 = 2.
    mouse.move(centre + QPointF(30, 0), Qt::LeftButton);  // factor 1
    EXPECT_TRUE(near(sizeOf(part->minimalBounds()), {10, 10, 10}));
    mouse.move(centre + QPointF(60, 0), Qt::LeftButton);  // twice as far
    mouse.release(centre + QPointF(60, 0));
    EXPECT_TRUE(near(sizeOf(part->minimalBounds()), {20, 20, 20}, 0.05f));
    // The height doubles from 10 to 20 while the bottom stays at 2, so the top goes from 12 to 22.
    // Scaling about the centre at z = 7 would put the bottom at -3.
    EXPECT_NEAR(part->minimalBounds().min().z(), 2.0f, 1e-3f);
    ASSERT_EQ(int(scales.size()), 2);
    const auto record = scales.back();
    EXPECT_NEAR(record.factor, 2.0, 5e-3);
    EXPECT_TRUE(near(record.size, {20, 20, 20}, 0.05f));
    // Dividing by the zero distance of the move over the centre would leave infinite or NaN values
    // in the transform.
    EXPECT_TRUE(scenetest::finiteTransform(part));
    EXPECT_EQ(scene->undoNames(), QStringList({"Object scaling"}));
}

// The selection controller

TEST_F(EditorEventHandlerTest, ClicksSelectAloneAddRemoveAndClear) {
    SceneNode* a = addBox({-40, -10, 0}, {-20, 10, 20});
    SceneNode* b = addBox({20, -10, 0}, {40, 10, 20});
    const QPointF onA = at(centreOf(a));
    const QPointF onB = at(centreOf(b));
    const QPointF empty(5, 5);
    const auto selected = [&] { return scene->selection().nodes(); };
    const auto click = [&](QPointF where, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse.press(where, Qt::LeftButton, modifiers);
        mouse.release(where, Qt::NoButton, modifiers);
    };

    click(onA);
    EXPECT_EQ(selected(), QSet<SceneNode*>({a}));
    click(onB, Qt::ShiftModifier);
    EXPECT_EQ(selected(), QSet<SceneNode*>({a, b}));
    // Both parts are selected, and a plain click narrows the selection to one. A drag from the
    // same state, further down, keeps both, so the narrowing cannot happen at the press; it has to
    // wait until the button comes up without a drag.
    click(onA);  // a selected part alone
    EXPECT_EQ(selected(), QSet<SceneNode*>({a}));
    click(onB, Qt::ShiftModifier);
    click(onA, Qt::ShiftModifier);  // Shift takes it out
    EXPECT_EQ(selected(), QSet<SceneNode*>({b}));
    click(onB);  // the only selected part: no change
    EXPECT_EQ(selected(), QSet<SceneNode*>({b}));
    // Shift does not preserve the selection when the click hits no part.
    click(empty, Qt::ShiftModifier);
    EXPECT_TRUE(selected().isEmpty());

    // A drag from a selected part moves both and keeps both selected.
    scene->selectNodes({a, b});
    handler.switchToTranslateMode();
    const QVector3D aBefore = centreOf(a), bBefore = centreOf(b);
    mouse.press(onA, Qt::LeftButton);
    mouse.move(onA + QPointF(30, 0), Qt::LeftButton);
    mouse.release(onA + QPointF(30, 0));
    EXPECT_EQ(selected(), QSet<SceneNode*>({a, b}));
    // Equal displacements would also hold for two parts that never moved, so the next check asks
    // for a real distance.
    EXPECT_TRUE(near(centreOf(a) - aBefore, centreOf(b) - bBefore));
    EXPECT_GT((centreOf(a) - aBefore).length(), 1.0f);
}

TEST_F(EditorEventHandlerTest, APressOnAnotherPartReplacesTheSelectionBeforeTheMove) {
    SceneNode* a = addBox({-40, -10, 0}, {-20, 10, 20});
    SceneNode* b = addBox({20, -10, 0}, {40, 10, 20});
    scene->selectNodes({a});
    handler.switchToTranslateMode();
    const QVector3D aBefore = centreOf(a);
    const QPointF onB = at(centreOf(b));
    // The pressed part is not selected yet, so the selection has to change at the press. If that
    // waited for the release, as it does for a part already selected, the drag would move `a`
    // instead.
    mouse.press(onB, Qt::LeftButton);
    mouse.move(onB + QPointF(30, 0), Qt::LeftButton);
    mouse.release(onB + QPointF(30, 0));
    EXPECT_EQ(scene->selection().nodes(), QSet<SceneNode*>({b}));
    EXPECT_TRUE(near(centreOf(a), aBefore));
}

}  // namespace
