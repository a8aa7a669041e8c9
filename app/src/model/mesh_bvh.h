#pragma once

#include <Eigen/Core>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace LibZaziv {
class Mesh;
}

namespace suite {

// A bounding-volume hierarchy over a mesh's flat triangle list, so that a
// pick tests the few triangles whose boxes the ray passes instead of all of
// them: nodes in one flat array (a node's two children side by side), a
// permutation of the triangle indices in leaf order, and nothing else. The
// tree keeps no reference to its mesh; it is asked with the mesh it was
// built on.
//
// One tree is built per mesh, on a worker thread, and shared by every node
// of that mesh (duplicates, undo copies) while the mesh lives. Until it is
// ready, pick() tests every triangle.
class MeshBvh {
public:
    // Builds the tree of the mesh (binned surface-area split over the
    // triangles' centres). Only reads the mesh: any thread.
    explicit MeshBvh(const LibZaziv::Mesh& mesh);

    // What nearestRayHit answers for `mesh`, the mesh the tree was built on:
    // the same nearest t >= 0, false on a miss leaving *t alone. Nothing is
    // allocated.
    bool nearestHit(const LibZaziv::Mesh& mesh, const Eigen::Vector3f& origin,
                    const Eigen::Vector3f& direction, float* t) const;

    std::size_t triangleCount() const { return order_.size(); }
    std::size_t nodeCount() const { return nodes_.size(); }
    // The bytes the tree holds.
    std::size_t memoryBytes() const;

    // The nearest hit of the ray with the mesh as nearestRayHit finds it:
    // through the mesh's tree once it is built; until then by testing every
    // triangle, and the tree's build is started if it was not.
    static bool pick(const std::shared_ptr<LibZaziv::Mesh>& mesh, const Eigen::Vector3f& origin,
                     const Eigen::Vector3f& direction, float* t);
    // Starts building the mesh's tree unless it is built or on its way.
    // Meshes too small for a tree to pay are left alone. Returns at once.
    static void startBuilding(const std::shared_ptr<LibZaziv::Mesh>& mesh);
    // The mesh's tree when it is built, else null. Does not start a build.
    static std::shared_ptr<const MeshBvh> built(const std::shared_ptr<LibZaziv::Mesh>& mesh);
    // Starts the build if needed and waits for it: the tree, or null for a
    // mesh that gets none (too small, or the build failed). Only with the
    // worker thread: a test's executor must run the job itself.
    static std::shared_ptr<const MeshBvh> waitUntilBuilt(
        const std::shared_ptr<LibZaziv::Mesh>& mesh);
    // How many trees have been built for the sharing in this process.
    static int builtCount();
    // The fewest triangles a mesh needs to get a tree.
    static constexpr std::size_t kMinimumTriangles = 1024;

    // Where builds run: a job per tree. The default (an empty executor)
    // is one worker thread of its own; tests run the jobs when they choose.
    using Executor = std::function<void(std::function<void()> job)>;
    static void setExecutor(Executor executor);

private:
    struct Node {
        float min[3];
        // Leaf: the first of its triangles in order_; inner node: the index
        // of its first child, the second following it.
        std::uint32_t first;
        float max[3];
        // Leaf: how many triangles; 0 for an inner node.
        std::uint32_t count;
    };

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> order_;
    // How far the walk widens every box, for the rounding of the mesh's
    // coordinates.
    float slack_ = 0.0f;
};

}  // namespace suite
