/*
 * Gathers a mesh's undeleted vertices, has Bullet wrap them in a convex hull and keeps one normal
 * per hull face in a process-wide map. A lookup that misses first drops the entries of dead
 * meshes, then computes and stores. Neither the map nor the counter is locked, so all calls must
 * come from one thread.
 */
#include "model/mesh_hull.h"

#include <zaziv/mesh.h>

#include <LinearMath/btConvexHullComputer.h>

#include <map>

namespace suite {

namespace {

struct Cached {
    // Weak, so that the cache keeps no mesh alive, and a new mesh at a reused address is told from
    // the old one.
    std::weak_ptr<LibZaziv::Mesh> mesh;
    std::shared_ptr<const MeshHull::Normals> normals;
};

std::map<const LibZaziv::Mesh*, Cached>& cache() {
    static auto* hulls =
        new std::map<const LibZaziv::Mesh*, Cached>;  // lives as long as the process
    return *hulls;
}

int computed = 0;

std::shared_ptr<const MeshHull::Normals> computeNormals(const LibZaziv::Mesh& mesh) {
    std::vector<float> coords;
    std::size_t count = 0;
    for (const LibZaziv::IndexedMesh& part : mesh.getConnectedMeshes()) count += part.n_vertices();
    coords.reserve(count * 3);
    for (const LibZaziv::IndexedMesh& part : mesh.getConnectedMeshes()) {
        for (auto vertex = part.vertices_begin(); vertex != part.vertices_end(); ++vertex) {
            // A vertex marked deleted could stretch the hull beyond the surface that is left.
            if (part.status(*vertex).deleted()) continue;
            const auto& p = part.point(*vertex);
            coords.push_back(float(p[0]));
            coords.push_back(float(p[1]));
            coords.push_back(float(p[2]));
        }
    }

    auto normals = std::make_shared<MeshHull::Normals>();
    if (coords.empty()) return normals;
    btConvexHullComputer hull;
    // Points are packed floats: 24 of them make 8 points. The two zeros ask for no shrinking.
    hull.compute(coords.data(), int(3 * sizeof(float)), int(coords.size() / 3), 0, 0);
    ++computed;

    const auto point = [&hull](int index) {
        const btVector3& v = hull.vertices[index];
        return QVector3D(v.x(), v.y(), v.z());
    };
    normals->reserve(std::size_t(hull.faces.size()));
    for (int face = 0; face < hull.faces.size(); ++face) {
        const btConvexHullComputer::Edge* edge = &hull.edges[hull.faces[face]];
        const btConvexHullComputer::Edge* next = edge->getNextEdgeOfFace();
        // Three successive corners fix the face's plane, and their order the normal's sign:
        // (0,0,0), (1,0,0), (1,1,0) give (0,0,1).
        normals->push_back(QVector3D::normal(point(edge->getSourceVertex()),
                                             point(edge->getTargetVertex()),
                                             point(next->getTargetVertex())));
    }
    return normals;
}

}  // namespace

// The mesh must not be null, since a miss dereferences it. A caller's list outlives its cache
// entry.
std::shared_ptr<const MeshHull::Normals> MeshHull::faceNormals(
    const std::shared_ptr<LibZaziv::Mesh>& mesh) {
    auto& hulls = cache();
    const auto found = hulls.find(mesh.get());
    if (found != hulls.end() && found->second.mesh.lock() == mesh) return found->second.normals;

    // Forget the hulls of meshes that went.
    for (auto it = hulls.begin(); it != hulls.end();) {
        it = it->second.mesh.expired() ? hulls.erase(it) : std::next(it);
    }
    std::shared_ptr<const Normals> normals = computeNormals(*mesh);
    hulls[mesh.get()] = Cached{mesh, normals};
    return normals;
}

int MeshHull::computedCount() { return computed; }

}  // namespace suite
