#pragma once

#include "widgets/popout.h"

#include <memory>

class Scene;

// Turns the selection by quarter turns about each axis or by any angle typed
// in (or stepped) in an axis' field; the fields are relative, so Return
// again turns again. Each turn is one undoable edit of the scene.
class TurnPopout : public Popout {
    Q_OBJECT
public:
    // The scene is not owned.
    TurnPopout(Scene* scene, QWidget* parent);
    ~TurnPopout() override;

public slots:
    void xPlus();
    void xMinus();
    void yPlus();
    void yMinus();
    void zPlus();
    void zMinus();
    // Turn the selection by the angle (degrees) about the axis.
    void xRotate(double degrees);
    void yRotate(double degrees);
    void zRotate(double degrees);
    // Shows the fields at 0, or the message when nothing is selected.
    void selectionUpdated();

private:
    class Private;
    std::unique_ptr<Private> d;
};
