#pragma once

#include <standin_geometry/triangle_mesh.h>

#include <array>
#include <string>
#include <vector>

namespace standin::geometry {

// The mesh of a triangle soup (three corners per triangle): corners at the
// same place become one vertex; triangles that lose a corner so are left out.
TriangleMesh weldCorners(const std::vector<std::array<float, 3>>& corners);

// The bytes of a binary STL file of the mesh.
std::string stlBytes(const TriangleMesh& mesh);

// Moves the mesh straight down or up so that its lowest point lies on the
// build platform (z = 0).
void placeOnPlatform(TriangleMesh& mesh);

// The smallest box holding the vertices: {low, high}; zeros for none.
std::array<std::array<float, 3>, 2> bounds(const TriangleMesh& mesh);

}  // namespace standin::geometry
