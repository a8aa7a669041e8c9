/*
 * Crops a point set in place and writes a whole cloud out as text; the two functions share nothing
 * but the point type.
 */
#include <standin_geometry/cloud_edits.h>

#include <algorithm>
#include <cstdio>

namespace standin::geometry {

void cropToCylinder(PointSet& points, float top, float bottom, float radius) {
    points.erase(std::remove_if(
                     points.begin(), points.end(),
                     [&](const CloudPoint& p) { return !insideCylinder(p, top, bottom, radius); }),
                 points.end());
}

std::string xyzText(const PointCloud& cloud) {
    std::string text;
    text.reserve(cloud.size() * 64);
    char line[160];
    for (const PointSet& side : cloud.sides) {
        for (const CloudPoint& p : side) {
            // A float takes at most 13 characters here, as in -1.234567e-38, so the line fits and
            // n is its full length.
            const int n = std::snprintf(line, sizeof line, "%.7g %.7g %.7g %.6g %.6g %.6g\n", p.x,
                                        p.y, p.z, p.nx, p.ny, p.nz);
            text.append(line, std::size_t(n));
        }
    }
    return text;
}

}  // namespace standin::geometry
