#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <Eigen/Geometry>

#include <zaziv/indexed_mesh.h>
#include <zaziv/indexed_triangle.h>
#include <zaziv/transform.h>
#include <zaziv/triangle.h>
#include <zaziv/vertex.h>

namespace LibZaziv {

// A named triangle mesh, shared through std::shared_ptr. Meshes are made only
// by the static factories, which pass every new mesh through a process-wide
// cache of weak references: loading the same geometry twice while the first
// copy is alive yields that first object again.
//
// A mesh keeps its surface twice: as a flat triangle list (STL output, the
// bounding box, ray tests) and as indexed meshes, one per edge-connected part
// (mesh checks, the programs' own geometry work).
//
// The cache is guarded by a mutex, so the factories may run on any thread; a
// mesh must not be changed while another thread reads it.
class Mesh {
public:
    // A mesh without triangles named `name`; with `cache` it goes through the
    // cache (and may come back as an earlier empty mesh).
    static std::shared_ptr<Mesh> emptyMesh(const std::string& name, bool cache);

    // Reads an STL (ASCII or binary) or OBJ file. A missing, unreadable or
    // malformed file gives an empty mesh (empty triangle list and bounding
    // box); nothing is thrown except MeshError for a face that refers to a
    // vertex the file does not have.
    static std::shared_ptr<Mesh> fromFileName(const std::string& path, const std::string& name);

    // Reads a file image held in memory, such as an entry of a thing archive:
    // `formatHint` is the file extension that chooses the reader ("stl" for a
    // binary or ASCII STL, "obj"). The result is named `name` and goes through
    // the cache like fromFileName's; failures are reported the same way (an
    // empty mesh, or MeshError). An empty `data` gives an empty mesh.
    static std::shared_ptr<Mesh> fromMemory(const std::vector<char>& data, const std::string& name,
                                            const std::string& formatHint);

    // Returns a live cached mesh with the same geometry as `mesh` if there is
    // one (and drops `mesh`), else remembers `mesh` and returns it.
    static std::shared_ptr<Mesh> moveToMeshCache(std::shared_ptr<Mesh> mesh);

    // Writes the number of cache entries, live or not, to standard error.
    static void printMeshCacheInfo();

    // Copies are not entered in the cache.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    const std::vector<Triangle>& triangles() const;
    // Appends without updating the bounding box; see updateAabb.
    void addTriangle(const Triangle& triangle);
    void updateAabb();
    // The bounds of all corners in the mesh's own coordinates; empty
    // (minimum above maximum) for a mesh without triangles.
    const Eigen::AlignedBox3f& aabb() const;
    // The bounds of all corners mapped by `m` (no division by w).
    Eigen::AlignedBox3f nonLocalAabb(const Eigen::Matrix4f& m) const;
    // The nearest hit of the line origin + t * direction with a triangle,
    // also behind the origin (negative t). On a miss returns false; `*t` is
    // then -1, or left unset when the line misses the bounding box.
    bool intersectRay(const Eigen::Vector3f& origin, const Eigen::Vector3f& direction,
                      float* t) const;
    // Same triangle count and the same corners in the same order.
    bool operator==(const Mesh& other) const;

    // Sets the base name; the mesh then shows the smallest " (N)" suffix no
    // other live cached mesh of that base name shows.
    void setName(const std::string& name);
    // The base name, with " (N)" when N is not 0.
    std::string name() const;
    // The name as set, without the suffix.
    const std::string& baseName() const;

    const std::vector<IndexedMesh>& getConnectedMeshes() const;
    std::vector<bool> getConnectedMeshesManifoldness() const;
    // True when every connected part passes (so also when there are none).
    bool isManifold() const;
    bool isWatertight() const;
    // Copies of the connected parts with their points placed by `transform`.
    void getTransformIndexedMeshes(const Transform& transform, std::vector<IndexedMesh>& out) const;

    // Rebuilds the triangle list and bounding box from the connected parts
    // and names the mesh.
    void readFromMeshes(const std::string& name);
    // Appends the connected parts of an indexed triangle list (or the whole
    // list as one loose soup when it is not a sound surface). Leaves the
    // triangle list, box and name alone: follow with readFromMeshes and
    // moveToMeshCache. Throws MeshError when an index is out of range.
    void meshFromTriangleList(const std::vector<Vertex>& vertices,
                              const std::vector<IndexedTriangle>& triangles);

    // STL records of every triangle, placed by `transform` when given.
    void writeStlBinary(std::ostream* out, const Transform* transform) const;
    void writeStlAscii(std::ostream* out, const Transform* transform) const;

private:
    Mesh();

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace LibZaziv
