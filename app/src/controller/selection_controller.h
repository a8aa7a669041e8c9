#pragma once

#include <viewkit/input_controller.h>

class Scene;

// Turns clicks into selection changes. A click on an unselected part selects
// it alone (with Shift: adds it); a click on a selected part selects it alone
// (with Shift: removes it); a click on empty space clears the selection. A
// drag changes the selection only through its press. Every change rebuilds
// the scene's selection.
class SelectionController : public Vantrell::InputController {
    Q_OBJECT
public:
    SelectionController(Scene* scene, QObject* parent);
    ~SelectionController() override;

    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

signals:
    void selectionChanged();

private:
    void deselectAll();

    Scene* scene_;
    bool justSelected_ = false;
    bool dragged_ = false;
};
