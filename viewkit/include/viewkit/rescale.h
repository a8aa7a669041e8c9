#pragma once

#include <QVector3D>

namespace Vantrell {

// The state of a scale drag, filled by the editor's scale controller.
struct Rescale {
    Rescale() : origin(0, 0, 0), center(0, 0, 0), size(0, 0, 0), pointer(0, 0, 0), factor(1.0) {}

    QVector3D origin;   // selection centre at the press
    QVector3D center;   // selection box centre after the current step
    QVector3D size;     // width, depth and height of the selection box
    QVector3D pointer;  // world point under the pointer
    double factor;      // current scale factor
};

}  // namespace Vantrell
