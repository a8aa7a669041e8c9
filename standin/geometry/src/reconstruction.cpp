#include <standin_geometry/reconstruction.h>

#include <standin_geometry/mesh_edits.h>

#include "open3d_conversion.h"

#include <open3d/geometry/KDTreeFlann.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace standin::geometry {

namespace {

using Cloud = open3d::geometry::PointCloud;
using Mesh = open3d::geometry::TriangleMesh;

// Deeper octrees take more memory than a stand-in should ask for.
constexpr int kDeepest = 11;
constexpr std::size_t kFewestPoints = 10;

}  // namespace

TriangleMesh reconstruct(const PointCloud& cloud, const ReconstructionSettings& settings) {
    prepareOpen3d();
    Cloud points = toOpen3d(cloud);
    if (points.points_.size() < kFewestPoints) {
        return TriangleMesh();
    }
    if (!points.HasNormals()) {
        points.EstimateNormals(open3d::geometry::KDTreeSearchParamKNN(20));
        const Eigen::Vector3d middle = points.GetCenter();
        for (std::size_t i = 0; i < points.points_.size(); ++i) {
            if (points.normals_[i].dot(points.points_[i] - middle) < 0) {
                points.normals_[i] = -points.normals_[i];
            }
        }
    }
    const int depth = std::clamp(settings.maxOctreeDepth, 1, kDeepest);
    auto surface = std::get<0>(Mesh::CreateFromPointCloudPoisson(
        points, std::size_t(depth), 0.0f, std::max(1.0f, settings.scale), false, 1));
    // A vertex with fewer samples than minSamples within one and a half of
    // the finest octree nodes (or of the points' spacing, when they lie
    // farther apart) is only the surface's guess: where the scan saw nothing
    // (the object's foot), or overshooting at sharp edges.
    const Eigen::Vector3d extent = points.GetMaxBound() - points.GetMinBound();
    const double node = extent.maxCoeff() * std::max(1.0f, settings.scale) / double(1 << depth);
    const open3d::geometry::KDTreeFlann tree(points);
    std::vector<int> indices;
    std::vector<double> squared;
    double spacing = 0;
    const std::size_t every = std::max<std::size_t>(1, points.points_.size() / 1000);
    std::size_t sampled = 0;
    for (std::size_t i = 0; i < points.points_.size(); i += every, ++sampled) {
        if (tree.SearchKNN(points.points_[i], 2, indices, squared) == 2) {
            spacing += std::sqrt(squared[1]);
        }
    }
    spacing /= double(std::max<std::size_t>(1, sampled));
    const double reach = 1.5 * std::max(node, spacing);
    const int needed = std::max(1, int(std::ceil(settings.minSamples)));
    std::vector<bool> guessed(surface->vertices_.size());
    for (std::size_t i = 0; i < guessed.size(); ++i) {
        guessed[i] =
            tree.SearchHybrid(surface->vertices_[i], reach, needed, indices, squared) < needed;
    }
    surface->RemoveVerticesByMask(guessed);
    // The largest connected piece is the object; crumbs go.
    auto [cluster, sizes, areas] = surface->ClusterConnectedTriangles();
    if (!sizes.empty()) {
        const int largest = int(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
        std::vector<bool> crumbs(cluster.size());
        for (std::size_t i = 0; i < cluster.size(); ++i) crumbs[i] = cluster[i] != largest;
        surface->RemoveTrianglesByMask(crumbs);
        surface->RemoveUnreferencedVertices();
    }
    if (settings.makeManifold) {
        surface->RemoveNonManifoldEdges();
        surface->RemoveUnreferencedVertices();
    }
    TriangleMesh mesh = fromOpen3d(*surface);
    closeHoles(mesh);
    return mesh;
}

}  // namespace standin::geometry
