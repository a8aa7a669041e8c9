#pragma once

#include <QVector3D>

#include <memory>
#include <vector>

namespace LibZaziv {
class Mesh;
}

namespace suite {

// The faces of a mesh's convex hull as lay flat weighs them: one normal per
// hull face, in the hull's face order, in the mesh's own coordinates. The
// hull is computed once per mesh and kept while the mesh lives. GUI thread
// only.
class MeshHull {
public:
    using Normals = std::vector<QVector3D>;

    static std::shared_ptr<const Normals> faceNormals(const std::shared_ptr<LibZaziv::Mesh>& mesh);
    // How many hulls have been computed in this process.
    static int computedCount();

private:
    MeshHull() = delete;
};

}  // namespace suite
