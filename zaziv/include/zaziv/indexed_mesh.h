#pragma once

#include <vector>

#include <OpenMesh/Core/Mesh/Traits.hh>
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>

namespace LibZaziv {

// Mesh kernel traits: double precision points and normals, byte colours and
// a status (deleted, tagged) on every element.
struct AdaptorTraits : public OpenMesh::DefaultTraits {
    typedef OpenMesh::Vec3d Point;
    typedef OpenMesh::Vec3d Normal;
    typedef OpenMesh::Vec3uc Color;
    typedef float TexCoord1D;
    typedef OpenMesh::Vec2f TexCoord2D;
    typedef OpenMesh::Vec3f TexCoord3D;

    VertexAttributes(OpenMesh::Attributes::Status);
    HalfedgeAttributes(OpenMesh::Attributes::PrevHalfedge | OpenMesh::Attributes::Status);
    EdgeAttributes(OpenMesh::Attributes::Status);
    FaceAttributes(OpenMesh::Attributes::Status);
};

// One connected part of a mesh (or, when a file could not be read as a
// connected surface, the whole mesh as a loose triangle soup). Points and
// face normals are read through the kernel's point() and normal().
class IndexedMesh : public OpenMesh::TriMesh_ArrayKernelT<AdaptorTraits> {
public:
    IndexedMesh();
    IndexedMesh(const IndexedMesh& other);
    IndexedMesh& operator=(const IndexedMesh& other);
    virtual ~IndexedMesh();

    // No face has a neighbour across more than one of its edges, the two
    // faces at an edge share no other edge, and every vertex has at most one
    // gap in its ring of faces. An empty mesh passes.
    bool isManifold() const;
    // No face touches the boundary, neither by an edge nor by a corner. An
    // empty mesh passes.
    bool isWatertight() const;

    // Appends one mesh per edge-connected part to `out` (after the parts
    // already there) and removes those faces from this mesh. Faces tagged
    // before the call are left where they are. The parts' faces come out
    // tagged. Time and memory are linear in the size of the mesh, however
    // many parts it has.
    void separateIntoConnectedComponents(std::vector<IndexedMesh>& out);

    // Tags `face` and pushes every untagged face across one of its edges.
    void tagSelfAndNeighbors(OpenMesh::FaceHandle face, std::vector<OpenMesh::FaceHandle>& stack);
};

}  // namespace LibZaziv
