#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <zaziv/indexed_mesh.h>

namespace LibZaziv {
namespace build {

// Corner positions and triangles (three corner indices each) of one surface.
struct TriangleList {
    std::vector<OpenMesh::Vec3d> points;
    std::vector<uint32_t> corners;

    size_t triangleCount() const { return corners.size() / 3; }
};

// Builds `mesh` (empty, with face normals requested) in one linear pass when
// the triangles form an oriented surface in which every corner has a single
// fan of faces and no triangle repeats a corner: the case of nearly every
// real model. Returns false, leaving `mesh` untouched, for anything else.
// The result has the connectivity adding the faces one by one would give;
// face normals, where `mesh` has them, are set as updateFaceNormals sets them.
bool buildOrientedSurface(const TriangleList& list, IndexedMesh& mesh);

// Adds the points, then the faces one by one through the kernel. Returns false
// at the first face the kernel refuses (or that repeats a corner).
bool buildFaceByFace(const TriangleList& list, IndexedMesh& mesh);

// Every triangle on three corners of its own: no connectivity at all.
void buildSoup(const TriangleList& list, IndexedMesh& mesh);

// The unit normal of every face by the right-hand rule, zero for a
// degenerate face.
void updateFaceNormals(IndexedMesh& mesh);

// Called with the number of triangles and of parts about to be laid out in
// the mesh kernel, before the memory for them is taken; it may throw to stop
// the build.
using PartsCheck = std::function<void(uint64_t triangles, uint64_t parts)>;

// The import's two-way build: the connected surface split into its parts
// (faces tagged, as the split leaves them), or when the kernel refuses a
// face, the whole list as one untagged soup. A sound oriented surface is laid
// out part by part straight from the list, without building the whole first.
// `check`, when given, sees every build before it begins.
void appendParts(const TriangleList& list, std::vector<IndexedMesh>& out,
                 const PartsCheck& check = PartsCheck());

// IndexedMesh::separateIntoConnectedComponents, with `check` told the size
// of the parts once they are known and before they are copied out.
void separateParts(IndexedMesh& mesh, std::vector<IndexedMesh>& out, const PartsCheck& check);

}  // namespace build
}  // namespace LibZaziv
