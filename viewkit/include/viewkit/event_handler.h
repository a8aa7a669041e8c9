#pragma once

#include <QObject>
#include <QPointF>
#include <memory>

class QGraphicsSceneMouseEvent;
class QGraphicsSceneWheelEvent;

namespace Vantrell {

class AzimuthZenithController;
class ViewModel;

// The scene-side mouse handler of a 3D view. A press followed by a move of
// more than 3 pixels becomes a drag that orbits or pans the camera; events
// that an item of the scene already accepted are left alone.
class EventHandler : public QObject {
public:
    EventHandler(ViewModel* viewModel, QObject* parent = nullptr);
    ~EventHandler() override;

    virtual void mousePress(QGraphicsSceneMouseEvent* event);
    virtual void mouseMove(QGraphicsSceneMouseEvent* event);
    virtual void mouseRelease(QGraphicsSceneMouseEvent* event);
    void wheelSpin(QGraphicsSceneWheelEvent* event);

    void navUp();
    void navDown();
    void navLeft();
    void navRight();
    void navIn();
    void navOut();
    void navHome();
    void navTop();
    void navSide();
    void navFront();

    AzimuthZenithController& azimuthZenithController();
    ViewModel* viewModel();

    bool dragging() const;
    void setDragging(bool dragging);
    QPointF dragStart() const;
    void setDragStart(QPointF start);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Vantrell
