/*
 * Builds graphics-scene mouse and wheel events on the stack and hands each one straight to the
 * editor's event handler, with no scene or event loop in between. Presses, moves and releases
 * share one filling step that carries the previous position from event to event, so the order of
 * the calls matters. The handler's answer comes back as the accepted flag.
 */
#include "editor_driver.h"

#include <controller/editor_event_handler.h>

#include <QGraphicsSceneWheelEvent>

namespace scenetest {

void EditorDriver::fill(QGraphicsSceneMouseEvent* event, QPointF pos, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers, bool accepted) {
    event->setScreenPos(pos.toPoint());
    event->setScenePos(pos);
    // Read before the end of this method overwrites it; a driver's first event gets the default
    // (0, 0).
    event->setLastScenePos(last_);
    event->setButtons(buttons);
    event->setModifiers(modifiers);
    event->setAccepted(accepted);
    last_ = pos;
}

bool EditorDriver::press(QPointF pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         bool accepted) {
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
    fill(&event, pos, buttons, modifiers, accepted);
    handler_->mousePress(&event);
    return event.isAccepted();
}

bool EditorDriver::move(QPointF pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        bool accepted) {
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
    fill(&event, pos, buttons, modifiers, accepted);
    handler_->mouseMove(&event);
    return event.isAccepted();
}

bool EditorDriver::release(QPointF pos, Qt::MouseButtons stillHeld, Qt::KeyboardModifiers modifiers,
                           bool accepted) {
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseRelease);
    fill(&event, pos, stillHeld, modifiers, accepted);
    handler_->mouseRelease(&event);
    return event.isAccepted();
}

bool EditorDriver::wheel(QPointF pos, int delta, Qt::KeyboardModifiers modifiers) {
    QGraphicsSceneWheelEvent event(QEvent::GraphicsSceneWheel);
    event.setScenePos(pos);
    event.setScreenPos(pos.toPoint());
    event.setDelta(delta);
    event.setModifiers(modifiers);
    // Qt creates events as accepted, so without this the result would be true even if the handler
    // left the flag alone.
    event.setAccepted(false);
    handler_->wheelSpin(&event);
    return event.isAccepted();
}

}  // namespace scenetest
