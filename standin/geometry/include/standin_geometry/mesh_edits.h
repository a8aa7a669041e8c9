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

// Cuts the mesh by the plane through `point` with that normal: the part on
// the side the normal points to stays, and the cut is closed.
void cutByPlane(TriangleMesh& mesh, const std::array<float, 3>& point,
                const std::array<float, 3>& normal);

// Closes every hole of the mesh (each loop of edges that only one triangle
// has) with a fan of triangles about the loop's middle.
void closeHoles(TriangleMesh& mesh);

// Whether every edge is shared by exactly two triangles, which pass it in
// opposite directions: the mesh bounds a solid.
bool isClosed(const TriangleMesh& mesh);

// The smallest box holding the vertices: {low, high}; zeros for none.
std::array<std::array<float, 3>, 2> bounds(const TriangleMesh& mesh);

}  // namespace standin::geometry
