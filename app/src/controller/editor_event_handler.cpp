/*
 * Routes one mouse gesture at a time to the controller chosen at its press. That choice stays in
 * activeController, so the moves and the release reach the same object, and the start and finish
 * signals are decided by its type. The base class keeps the drag flag and the press position; a
 * press alone is not yet a drag, and a release without one counts as a click. The transform
 * controllers' step signals are passed on as this class's own, while start and finish go to the
 * scene.
 */
#include "controller/editor_event_handler.h"

#include "controller/rotate_op_controller.h"
#include "controller/scaling_op_controller.h"
#include "controller/selection_controller.h"
#include "controller/translate_op_controller.h"
#include "model/scene.h"

#include <viewkit/azimuth_zenith_controller.h>

#include <QGraphicsSceneMouseEvent>
#include <QPointer>

namespace {

// The comparison is strict: 2 pixels across and 1 down make 3 and stay a click, 2 and 2 make 4 and
// start a drag.
constexpr qreal kDragThreshold = 3.0;

// Tests the buttons still down, not the one that caused the event, so at a release the released
// button no longer counts.
bool held(const QGraphicsSceneMouseEvent* event, Qt::MouseButton button) {
    return (event->buttons() & button) != 0;
}

bool anyButtonHeld(const QGraphicsSceneMouseEvent* event) {
    return held(event, Qt::LeftButton) || held(event, Qt::RightButton) ||
           held(event, Qt::MiddleButton);
}

}  // namespace

// The controllers get the handler as their parent, so the plain pointers here own nothing.
class EditorEventHandler::Private : public QObject {
public:
    Private(EditorEventHandler* handler, Scene* scene)
        : scene(scene),
          translate(new TranslateOpController(scene, handler->viewModel(), handler)),
          rotate(new RotateOpController(scene, handler->viewModel(), handler)),
          scaling(new ScalingOpController(scene, handler->viewModel(), handler)),
          activeController(&handler->azimuthZenithController()),
          selection(new SelectionController(scene, handler)) {}

    // Turns null if the scene is destroyed first, hence the checks before use.
    QPointer<Scene> scene;
    TransformMode mode = CameraMode;
    TranslateOpController* translate;
    RotateOpController* rotate;
    ScalingOpController* scaling;
    // Starts as the camera's controller, so a release before any press still has a receiver.
    Vantrell::InputController* activeController;
    SelectionController* selection;
};

EditorEventHandler::EditorEventHandler(Scene* scene, Vantrell::ViewModel* viewModel,
                                       QObject* parent)
    : Vantrell::EventHandler(viewModel, parent), d(std::make_unique<Private>(this, scene)) {
    connect(d->translate, &TranslateOpController::translation, this,
            &EditorEventHandler::moveTransform);
    connect(d->rotate, &RotateOpController::rotation, this, &EditorEventHandler::turnTransform);
    connect(d->scaling, &ScalingOpController::scale, this, &EditorEventHandler::scaleTransform);
    connect(this, &EditorEventHandler::startTransform, scene, &Scene::startOperation);
    connect(this, &EditorEventHandler::finishTransform, scene, &Scene::finishOperation);
}

EditorEventHandler::~EditorEventHandler() {
    // A drag cut short by the view going must not leave the scene locked.
    if (dragging() && d->scene) d->scene->setDragInProgress(false);
}

EditorEventHandler::TransformMode EditorEventHandler::mode() const { return d->mode; }

Vantrell::InputController* EditorEventHandler::activeController() const {
    return d->activeController;
}

void EditorEventHandler::switchToCameraMode() { d->mode = CameraMode; }
void EditorEventHandler::switchToTranslateMode() { d->mode = TranslateMode; }
void EditorEventHandler::switchToRotateMode() { d->mode = RotateMode; }
void EditorEventHandler::switchToScaleMode() { d->mode = ScaleMode; }

// Sets the base class's flag and the scene's lock together, so the two cannot disagree.
void EditorEventHandler::enterDrag(bool drag) {
    Vantrell::EventHandler::setDragging(drag);
    if (d->scene) d->scene->setDragInProgress(drag);
}

void EditorEventHandler::mousePress(QGraphicsSceneMouseEvent* event) {
    // A second button pressed during a drag must not swap the controller: its start would then
    // lack a matching finish.
    if (event->isAccepted() || dragging()) return;
    // Screen position, so that the threshold counts pixels whatever the zoom.
    setDragStart(event->screenPos());

    // Tested before the left button: with left and right both down, the camera wins.
    if (held(event, Qt::MiddleButton) || held(event, Qt::RightButton)) {
        d->activeController = &azimuthZenithController();
    } else if (!held(event, Qt::LeftButton)) {
        // Other buttons start nothing, and the event stays unaccepted.
        return;
    } else {
        switch (d->mode) {
            case CameraMode:
                d->activeController = &azimuthZenithController();
                break;
            case TranslateMode:
                d->activeController = d->translate;
                break;
            case RotateMode:
                d->activeController = d->rotate;
                break;
            case ScaleMode:
                d->activeController = d->scaling;
                break;
        }
    }
    // The selection first, so that a press that selects a part has updated
    // the scene's selection before a transform controller reads it.
    d->selection->mousePressEvent(event);
    d->activeController->mousePressEvent(event);
    event->accept();
}

void EditorEventHandler::mouseMove(QGraphicsSceneMouseEvent* event) {
    if (!dragging() && d->scene) d->scene->setHoveredNode(d->scene->pickNode(event->scenePos()));
    if (event->isAccepted()) return;

    const bool anyButton = anyButtonHeld(event);
    if (dragging() && !anyButton) {
        // The release went elsewhere (outside the window, say).
        mouseRelease(event);
        return;
    }
    if (!dragging() && anyButton) {
        const qreal distance = (QPointF(event->screenPos()) - dragStart()).manhattanLength();
        // A left drag in a transform mode needs something selected. The press has already updated
        // the selection, so pressing an unselected part and pulling works in one gesture.
        const bool mayDrag = d->mode == CameraMode || held(event, Qt::RightButton) ||
                             held(event, Qt::MiddleButton) ||
                             (d->scene && !d->scene->selection().isEmpty());
        if (distance > kDragThreshold && mayDrag) {
            enterDrag(true);
            if (d->scene) d->scene->setHoveredNode(nullptr);
            // Must come before the first step is forwarded below, so that the scene hears of the
            // operation before its changes. The camera's controller fails the cast and announces
            // nothing.
            if (auto* transform = dynamic_cast<TransformOpController*>(d->activeController)) {
                emit startTransform(transform->operationName());
            }
        }
    }
    // The move that crosses the threshold is forwarded too. Smaller moves never reach the
    // selection controller, which would take them for a drag and drop the click.
    if (dragging()) {
        d->selection->mouseMoveEvent(event);
        d->activeController->mouseMoveEvent(event);
    }
    event->accept();
}

void EditorEventHandler::mouseRelease(QGraphicsSceneMouseEvent* event) {
    // The gesture lasts until the last button is up: letting go of left while right is held
    // changes nothing.
    if (event->isAccepted() || anyButtonHeld(event)) return;
    d->selection->mouseReleaseEvent(event);
    d->activeController->mouseReleaseEvent(event);
    // The controllers see the release while the drag flag is still set; the scene is unlocked
    // before finishTransform reaches it.
    if (dragging()) {
        enterDrag(false);
        if (dynamic_cast<TransformOpController*>(d->activeController)) emit finishTransform();
    }
}
