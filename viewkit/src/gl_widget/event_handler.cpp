/*
 * Passes the mouse and wheel events of a graphics scene, and the nav calls, to one
 * AzimuthZenithController. The mouse and wheel handlers skip events that are already accepted, so
 * whatever took an event earlier keeps it. A press records where it began, moves reach the
 * controller once the pointer has travelled far enough with a button held, and the release of the
 * last button ends the drag.
 */
#include "viewkit/event_handler.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>

#include "viewkit/azimuth_zenith_controller.h"

namespace Vantrell {
namespace {

// Compared with the sum of the x and y distances in screen pixels: a move of (2, 1) gives 3 and
// starts no drag, (2, 2) gives 4 and does.
constexpr qreal kDragThreshold = 3.0;

bool anyButtonHeld(const QGraphicsSceneMouseEvent* event) {
    return (event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) != 0;
}

}  // namespace

class EventHandler::Private {
public:
    Private(EventHandler* handler, ViewModel* viewModel)
        : viewModel(viewModel), controller(new AzimuthZenithController(viewModel, handler)) {}

    ViewModel* viewModel;
    AzimuthZenithController* controller;  // a Qt child of the handler
    bool dragging = false;
    QPointF dragStart{0.0, 0.0};
};

EventHandler::EventHandler(ViewModel* viewModel, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this, viewModel)) {}

EventHandler::~EventHandler() = default;

void EventHandler::mousePress(QGraphicsSceneMouseEvent* event) {
    // A further button pressed during a drag must not move the drag's starting point.
    if (event->isAccepted() || d->dragging) return;
    d->dragStart = event->screenPos();
    d->controller->mousePressEvent(event);
    event->accept();
}

void EventHandler::mouseMove(QGraphicsSceneMouseEvent* event) {
    if (event->isAccepted()) return;
    const bool held = anyButtonHeld(event);
    if (d->dragging && !held) {
        // The release went elsewhere (outside the window, say): end the drag.
        mouseRelease(event);
        return;
    }
    if (!d->dragging && held &&
        (QPointF(event->screenPos()) - d->dragStart).manhattanLength() > kDragThreshold) {
        d->dragging = true;
    }
    if (d->dragging) d->controller->mouseMoveEvent(event);
    event->accept();
}

void EventHandler::mouseRelease(QGraphicsSceneMouseEvent* event) {
    if (event->isAccepted()) return;
    // Letting go of one of two held buttons leaves the drag running.
    if (!anyButtonHeld(event)) d->dragging = false;
    event->accept();
}

void EventHandler::wheelSpin(QGraphicsSceneWheelEvent* event) {
    if (event->isAccepted()) return;
    // Whether the event ends up accepted is left to the controller, unlike in the mouse handlers.
    d->controller->wheelEvent(event);
}

void EventHandler::navUp() { d->controller->navUp(); }
void EventHandler::navDown() { d->controller->navDown(); }
void EventHandler::navLeft() { d->controller->navLeft(); }
void EventHandler::navRight() { d->controller->navRight(); }
void EventHandler::navIn() { d->controller->navIn(); }
void EventHandler::navOut() { d->controller->navOut(); }
void EventHandler::navHome() { d->controller->navHome(); }
void EventHandler::navTop() { d->controller->navTop(); }
void EventHandler::navSide() { d->controller->navSide(); }
void EventHandler::navFront() { d->controller->navFront(); }

AzimuthZenithController& EventHandler::azimuthZenithController() { return *d->controller; }
ViewModel* EventHandler::viewModel() { return d->viewModel; }

bool EventHandler::dragging() const { return d->dragging; }
void EventHandler::setDragging(bool dragging) { d->dragging = dragging; }
QPointF EventHandler::dragStart() const { return d->dragStart; }
void EventHandler::setDragStart(QPointF start) { d->dragStart = start; }

}  // namespace Vantrell
