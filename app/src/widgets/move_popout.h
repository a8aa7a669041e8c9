#pragma once

#include "widgets/popout.h"

#include <memory>

class Scene;

// Places the selection by numbers: X and Y address the centre of the
// selection's box, Z its bottom. Each change is one undoable edit of the
// scene; with nothing selected the fields give way to a message.
class MovePopout : public Popout {
    Q_OBJECT
public:
    // The scene is not owned.
    MovePopout(Scene* scene, QWidget* parent);
    ~MovePopout() override;

public slots:
    // Moves the selection to the three fields (the value is not used).
    void updatePosition(double value);
    // Shows the selection's position, or the message when nothing is
    // selected.
    void selectionUpdated();

private:
    class Private;
    std::unique_ptr<Private> d;
};
