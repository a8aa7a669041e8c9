/*
 * Supplies do-nothing handlers for key, mouse and wheel events, so a derived controller can define
 * just those it needs; an event that ends here keeps its accepted flag unchanged.
 */
#include "viewkit/input_controller.h"

namespace Vantrell {

InputController::InputController(QObject* parent) : QObject(parent) {}
InputController::~InputController() = default;

void InputController::keyPressEvent(QKeyEvent*) {}
void InputController::keyReleaseEvent(QKeyEvent*) {}
void InputController::mouseMoveEvent(QGraphicsSceneMouseEvent*) {}
void InputController::mousePressEvent(QGraphicsSceneMouseEvent*) {}
void InputController::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {}
void InputController::wheelEvent(QGraphicsSceneWheelEvent*) {}

}  // namespace Vantrell
