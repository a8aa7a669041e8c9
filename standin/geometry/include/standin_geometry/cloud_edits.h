#pragma once

#include <standin_geometry/point_cloud.h>

#include <string>

namespace standin::geometry {

// Whether the point lies inside the upright cylinder about the z axis:
// bottom <= z <= top, at most `radius` from the axis.
inline bool insideCylinder(const CloudPoint& p, float top, float bottom, float radius) {
    return p.z >= bottom && p.z <= top && p.x * p.x + p.y * p.y <= radius * radius;
}

// Keeps the points inside the upright cylinder about the z axis: bottom <=
// z <= top, at most `radius` from the axis.
void cropToCylinder(PointSet& points, float top, float bottom, float radius);

// The cloud as an ".xyz" text: one line per point (side 0, then side 1),
// "x y z nx ny nz" separated by single spaces, each line ended by a line
// feed; nothing for an empty cloud.
std::string xyzText(const PointCloud& cloud);

}  // namespace standin::geometry
