#pragma once

#include <QVector3D>

namespace Vantrell {

// The state of a move drag, filled by the editor's move controller.
struct Translation {
    Translation() : start(0, 0, 0), current(0, 0, 0) {}

    QVector3D start;    // selection centre when the drag began
    QVector3D current;  // start plus every move applied so far
};

}  // namespace Vantrell
