#pragma once

#include <cstddef>
#include <vector>

namespace standin::geometry {

// One point of a cloud: position and unit normal (zero when not known), in
// millimetres, z up.
struct CloudPoint {
    float x = 0;
    float y = 0;
    float z = 0;
    float nx = 0;
    float ny = 0;
    float nz = 0;
};

using PointSet = std::vector<CloudPoint>;

// A point cloud as the service keeps it: two point sets, its sides. A scan
// fills side 0 (with both lasers, the left laser's pass side 1); aligning
// moves side 1 onto side 0, and processing merges them into side 0.
struct PointCloud {
    PointSet sides[2];

    std::size_t size() const { return sides[0].size() + sides[1].size(); }
};

}  // namespace standin::geometry
