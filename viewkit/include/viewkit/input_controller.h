#pragma once

#include <QObject>

class QGraphicsSceneMouseEvent;
class QGraphicsSceneWheelEvent;
class QKeyEvent;

namespace Vantrell {

// Base of the controllers that turn a view's keyboard and mouse input into
// changes of the camera or the scene. Every handler does nothing here.
class InputController : public QObject {
public:
    explicit InputController(QObject* parent = nullptr);
    ~InputController() override;

    virtual void keyPressEvent(QKeyEvent* event);
    virtual void keyReleaseEvent(QKeyEvent* event);
    virtual void mouseMoveEvent(QGraphicsSceneMouseEvent* event);
    virtual void mousePressEvent(QGraphicsSceneMouseEvent* event);
    virtual void mouseReleaseEvent(QGraphicsSceneMouseEvent* event);
    virtual void wheelEvent(QGraphicsSceneWheelEvent* event);
};

}  // namespace Vantrell
