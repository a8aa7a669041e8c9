#pragma once

#include "widgets/popout.h"

#include <memory>

class Scene;

// Sizes the selection by numbers: the width, depth and height of its box,
// optionally keeping its proportions, or a percentage of its current size,
// always about the box's centre with its bottom kept in place. Each change
// is one undoable edit of the scene.
class ScalePopout : public Popout {
    Q_OBJECT
public:
    // The scene is not owned.
    ScalePopout(Scene* scene, QWidget* parent);
    ~ScalePopout() override;

public slots:
    // The selection takes the size of the fields after the one that changed
    // (the value is not used); with uniform scaling the other two follow
    // in proportion.
    void resizeX(double value);
    void resizeY(double value);
    void resizeZ(double value);
    // Scales by the percentage field.
    void resizeRelative();
    // Scales by 25.4.
    void inchToMM();
    // Fills the build volume.
    void resizeMax();
    // Shows the selection's size, or the message when nothing is selected.
    void selectionUpdated();

private:
    void resize(int axis);

    class Private;
    std::unique_ptr<Private> d;
};
