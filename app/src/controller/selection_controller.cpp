/*
 * Splits a click between press and release. An unselected part is selected at the press, so that a
 * drag can take it along; a click on a selected part waits for the release, so that a drag can
 * move the whole selection. Two flags carry this from event to event.
 */
#include "controller/selection_controller.h"

#include "model/scene_node.h"
#include "model/scene.h"

#include <QGraphicsSceneMouseEvent>

SelectionController::SelectionController(Scene* scene, QObject* parent)
    : Vantrell::InputController(parent), scene_(scene) {
    connect(this, &SelectionController::selectionChanged, scene, &Scene::updateSelection);
}

SelectionController::~SelectionController() = default;

// Clears only the nodes' flags; the caller emits selectionChanged afterwards.
void SelectionController::deselectAll() {
    for (SceneNode* node : scene_->selection().nodes()) node->setSelected(false);
}

void SelectionController::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    SceneNode* node = scene_->pickNode(event->scenePos());
    if (!node || scene_->selection().contains(node)) {
        justSelected_ = false;
        return;
    }
    if (!(event->modifiers() & Qt::ShiftModifier)) deselectAll();
    node->setSelected(true);
    emit selectionChanged();
    // Without this, the release of a Shift click would remove the part just added.
    justSelected_ = true;
}

void SelectionController::mouseMoveEvent(QGraphicsSceneMouseEvent*) {
    dragged_ = true;
    justSelected_ = false;
}

void SelectionController::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    // Cleared before the accepted check, so the next click is not mistaken for a drag.
    if (dragged_) {
        dragged_ = false;
        return;
    }
    if (event->isAccepted()) return;
    SceneNode* node = scene_->pickNode(event->scenePos());
    // The selection as it stood when the release began.
    const SceneSelection before = scene_->selection();
    if (!node) {
        deselectAll();
    } else if (!justSelected_ && before.contains(node)) {
        if (event->modifiers() & Qt::ShiftModifier) {
            node->setSelected(false);
        } else if (before.size() > 1) {
            deselectAll();
            node->setSelected(true);
        }
    }
    emit selectionChanged();
    dragged_ = false;
}
