#pragma once

#include "indexed_mesh_build.h"

struct aiMesh;
struct aiScene;

namespace LibZaziv {
namespace import {

// False when a vertex of the scene has a NaN or infinite coordinate.
bool hasOnlyFiniteVertices(const aiScene* scene);

// The triangles of one mesh as read, ready for the kernel: corners at equal
// positions become one vertex (whatever normals, texture coordinates or
// colours the file gave them), points and lines are dropped, repeated corners
// are removed from each face (a face left with fewer than three is dropped)
// and polygons are cut into triangles. Vertices are numbered in the order the
// kept triangles first use them. Throws MeshError for an index beyond the
// vertex list.
build::TriangleList trianglesOf(const aiMesh* mesh);

}  // namespace import
}  // namespace LibZaziv
