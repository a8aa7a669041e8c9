// Random mouse gestures mixed with undo, redo, delete, cut, paste and mode
// changes: the editor must keep every transform finite, bracket every
// transform drag once, leave one undo step per drag and never reach a node
// that is gone.
#include "editor_driver.h"
#include "scene_fixture.h"

#include <controller/editor_event_handler.h>
#include <model/mesh_node.h>

#include <viewkit/azimuth_zenith_controller.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using scenetest::EditorDriver;

const QStringList kDragNames{"Object move", "Object rotation", "Object scaling"};
const QStringList kKnownNames{"Object move", "Object rotation", "Object scaling",
                              "Deleting selected objects", "Paste"};

int dragRecords(const QStringList& names) {
    int count = 0;
    for (const QString& name : names) count += kDragNames.contains(name) ? 1 : 0;
    return count;
}

// Everything wrong with the subtree, as text for the failure message.
void checkTree(const SceneNode* node, const SceneNode* parent, QStringList* faults) {
    if (node->parent() != parent) faults->append(node->name() + ": wrong parent");
    if (!scenetest::finiteTransform(node)) faults->append(node->name() + ": endless transform");
    for (const SceneNode* child : node->children()) checkTree(child, node, faults);
}

bool inTree(const SceneNode* node, const SceneNode* root) {
    for (; node; node = node->parent()) {
        if (node == root) return true;
    }
    return false;
}

class EditorRandomTest : public scenetest::SceneFixture {
protected:
    EditorRandomTest() : handler(scene.get(), &view, nullptr), mouse(&handler) {
        handler.azimuthZenithController().setZenith(-50);
        QObject::connect(&handler, &EditorEventHandler::startTransform, [this](const QString& n) {
            ++open;
            if (open != 1) fault("a second start before the finish");
            if (!kDragNames.contains(n)) fault("drag named " + n);
            // The scene opened the drag's step before this runs.
            dragRecordsAtStart = dragRecords(scene->undoNames());
            if (dragRecordsAtStart != dragRecordsBefore + 1) fault("a drag began no undo step");
        });
        QObject::connect(&handler, &EditorEventHandler::finishTransform, [this] {
            --open;
            ++drags;
            if (open != 0) fault("a finish without a start");
            if (dragRecords(scene->undoNames()) != dragRecordsAtStart) {
                fault("a drag left other than one undo step");
            }
        });
    }

    void fault(const QString& what) { faults.append(QString("step %1: %2").arg(step).arg(what)); }

    // The window's cut: the buffer takes the selection, which the delete
    // detaches (it stays alive for the paste). A delete refused during a
    // drag leaves the buffer alone.
    void cut() {
        const QSet<SceneNode*> selected = scene->selection().nodes();
        scene->deleteSelection();
        bool detached = !selected.isEmpty();
        for (SceneNode* node : selected) detached = detached && node->parent() == nullptr;
        if (detached) buffer = selected.values();
    }
    // The window's paste: copies of the buffer, selected, a little aside.
    void paste() {
        scene->startOperation("Paste");
        scene->selectNone();
        for (SceneNode* node : buffer) {
            SceneNode* copy = node->cloneTree();
            copy->setSelected(true);
            copy->transform().translation.x() += 10;
            scene->addPart(copy);
        }
        scene->updateSelection();
        scene->finishOperation();
    }

    void checkStep() {
        QStringList treeFaults;
        checkTree(scene->partsRoot(), scene->sceneRoot(), &treeFaults);
        for (const QString& f : treeFaults) fault(f);
        if (open != (handler.dragging() ? open : 0)) fault("a drag left open");
        if (open < 0 || open > 1) fault("unbalanced start and finish");
        for (const QString& name : scene->undoNames() + scene->redoNames()) {
            if (!kKnownNames.contains(name)) fault("record named " + name);
        }
        SceneNode* hovered = scene->hoveredNode();
        if (hovered && !inTree(hovered, scene->partsRoot())) fault("hovering a node that went");
        for (SceneNode* node : scene->selection().nodes()) {
            if (!inTree(node, scene->partsRoot())) fault("a selected node outside the tree");
        }
        dragRecordsBefore = dragRecords(scene->undoNames());
    }

    EditorEventHandler handler;
    EditorDriver mouse;
    QList<SceneNode*> buffer;
    int open = 0;
    int dragRecordsBefore = 0;
    int dragRecordsAtStart = 0;
    int step = 0;
    int drags = 0;
    QStringList faults;
};

TEST_F(EditorRandomTest, TenThousandMixedStepsKeepTheSceneSound) {
    addBox({-60, -30, 0}, {-30, 0, 20});
    addBox({-10, -10, 0}, {10, 10, 40});
    addBox({30, 0, 0}, {70, 30, 10});
    addBox({0, 30, 5}, {0, 50, 25});  // flat along x

    std::mt19937 random(20261217);
    const auto chance = [&random](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const auto pick = [&random](int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    };
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    const Qt::KeyboardModifiers modifierSets[] = {Qt::NoModifier, Qt::ShiftModifier,
                                                  Qt::ControlModifier,
                                                  Qt::ShiftModifier | Qt::ControlModifier};
    Qt::MouseButtons held = Qt::NoButton;
    QPointF pointer(400, 300);

    for (step = 0; step < 10000 && faults.size() < 10; ++step) {
        const Qt::KeyboardModifiers modifiers = modifierSets[pick(4)];
        const int action = pick(100);
        if (action < 40) {
            // Mostly small steps, now and then a jump; sometimes the buttons
            // were let go outside the window.
            const QList<SceneNode*> parts = scene->partsRoot()->children();
            if (chance(8) && !parts.isEmpty()) {
                // Over a part, where gestures select and transform.
                pointer = screenPoint(parts[pick(parts.size())]->minimalBounds().center());
            } else {
                pointer += chance(90) ? QPointF(pick(21) - 10, pick(21) - 10)
                                      : QPointF(pick(801) - 400, pick(601) - 300);
            }
            pointer = QPointF(qBound(0.0, pointer.x(), 800.0), qBound(0.0, pointer.y(), 600.0));
            if (held && chance(3)) held = Qt::NoButton;
            mouse.move(pointer, held, modifiers, chance(3));
        } else if (action < 55) {
            held |= chance(70) ? Qt::LeftButton : buttons[1 + pick(2)];
            mouse.press(pointer, held, modifiers, chance(5));
        } else if (action < 70) {
            if (held) {
                held = chance(50) ? Qt::NoButton : held & ~Qt::MouseButtons(buttons[pick(3)]);
                mouse.release(pointer, held, modifiers, chance(3));
            }
        } else if (action < 74) {
            mouse.wheel(pointer, chance(50) ? 120 : -120, modifiers);
        } else if (action < 80) {
            scene->undo();
        } else if (action < 85) {
            scene->redo();
        } else if (action < 88) {
            scene->deleteSelection();
        } else if (action < 90) {
            cut();
        } else if (action < 93) {
            if (scene->partsRoot()->children().size() < 24) paste();
        } else if (action < 96) {
            switch (chance(10) ? 0 : 1 + pick(3)) {
                case 0:
                    handler.switchToCameraMode();
                    break;
                case 1:
                    handler.switchToTranslateMode();
                    break;
                case 2:
                    handler.switchToRotateMode();
                    break;
                default:
                    handler.switchToScaleMode();
                    break;
            }
        } else if (action < 98) {
            scene->selectAll();
        } else {
            // The view comes back to a known camera now and then, so that the
            // parts stay in sight.
            handler.azimuthZenithController().setZoom(0.25f);
            handler.azimuthZenithController().setTranslation(QVector3D());
        }
        checkStep();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    EXPECT_EQ(step, 10000);
    // The walk reaches what it is for: many transform drags.
    EXPECT_GT(drags, 100);
}

}  // namespace
