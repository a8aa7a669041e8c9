#pragma once

#include <QVector3D>

namespace Vantrell {

// The state of a turn drag, filled by the editor's turn controller. The two
// angles are always written by whoever fills the record.
struct Rotation {
    Rotation() : axis(0, 0, 0), startAngle(0.0), angle(0.0), center(0, 0, 0) {}

    // The point at the given angle (degrees) and distance from the centre,
    // in the horizontal plane through it.
    QVector3D vectorZ(double angleDegrees, double radius) const;

    QVector3D axis;
    double startAngle;  // degrees, angle of the pointer at the press
    double angle;       // degrees, current angle of the pointer
    QVector3D center;   // centre of the rotation ring
};

}  // namespace Vantrell
