/*
 * Finds a point on a level circle around center; 90 degrees lies in the +y direction.
 */
#include "viewkit/rotation.h"

#include <cmath>

namespace Vantrell {

QVector3D Rotation::vectorZ(double angleDegrees, double radius) const {
    const double a = angleDegrees / 57.29577951308232;
    return QVector3D(float(center.x() + radius * std::cos(a)),
                     float(center.y() + radius * std::sin(a)), center.z());
}

}  // namespace Vantrell
