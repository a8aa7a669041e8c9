#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace standin::geometry {

// An indexed triangle mesh in millimetres, z up; each triangle's corners
// counter-clockwise seen from outside.
struct TriangleMesh {
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

}  // namespace standin::geometry
