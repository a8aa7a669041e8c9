/*
 * Copies points, normals and triangles between the service's records and Open3D's containers,
 * narrowing Open3D's doubles to float on the way back. Both cloud overloads first decide whether
 * normals go along, then hand the copying to one shared helper. A separate setup step adjusts
 * process-wide library settings and holds the only state here, a once flag.
 */
#include "open3d_conversion.h"

#include <open3d/utility/Logging.h>

#include <algorithm>

#include <mutex>

#include <omp.h>

namespace standin::geometry {

namespace {

bool hasNormal(const CloudPoint& p) { return p.nx != 0 || p.ny != 0 || p.nz != 0; }

void append(open3d::geometry::PointCloud& out, const PointSet& points, bool normals) {
    for (const CloudPoint& p : points) {
        out.points_.emplace_back(p.x, p.y, p.z);
        if (normals) out.normals_.emplace_back(p.nx, p.ny, p.nz);
    }
}

}  // namespace

open3d::geometry::PointCloud toOpen3d(const PointSet& points) {
    open3d::geometry::PointCloud out;
    out.points_.reserve(points.size());
    // One point with a zero normal drops the normals of the whole set, because Open3D counts a
    // cloud as having normals only when there are as many as points.
    const bool normals = std::all_of(points.begin(), points.end(), hasNormal);
    if (normals) out.normals_.reserve(points.size());
    append(out, points, normals);
    return out;
}

open3d::geometry::PointCloud toOpen3d(const PointCloud& cloud) {
    open3d::geometry::PointCloud out;
    out.points_.reserve(cloud.size());
    // Both sides must pass, since they end up in one cloud: side 0 complete and side 1 lacking a
    // single normal gives a cloud without normals.
    const bool normals = std::all_of(cloud.sides[0].begin(), cloud.sides[0].end(), hasNormal) &&
                         std::all_of(cloud.sides[1].begin(), cloud.sides[1].end(), hasNormal);
    if (normals) out.normals_.reserve(cloud.size());
    for (const PointSet& side : cloud.sides) append(out, side, normals);
    return out;
}

PointSet fromOpen3d(const open3d::geometry::PointCloud& cloud) {
    PointSet out;
    out.reserve(cloud.points_.size());
    const bool normals = cloud.HasNormals();
    for (std::size_t i = 0; i < cloud.points_.size(); ++i) {
        const Eigen::Vector3d& p = cloud.points_[i];
        // Missing normals become zero vectors, which hasNormal reads as absent on the way back.
        const Eigen::Vector3d n = normals ? cloud.normals_[i] : Eigen::Vector3d::Zero();
        out.push_back(
            {float(p.x()), float(p.y()), float(p.z()), float(n.x()), float(n.y()), float(n.z())});
    }
    return out;
}

TriangleMesh fromOpen3d(const open3d::geometry::TriangleMesh& mesh) {
    TriangleMesh out;
    out.vertices.reserve(mesh.vertices_.size());
    // Vertices keep their order and none is skipped, so the triangle indices copied below stay
    // valid.
    for (const Eigen::Vector3d& v : mesh.vertices_) {
        out.vertices.push_back({float(v.x()), float(v.y()), float(v.z())});
    }
    out.triangles.reserve(mesh.triangles_.size());
    for (const Eigen::Vector3i& t : mesh.triangles_) {
        out.triangles.push_back({std::uint32_t(t.x()), std::uint32_t(t.y()), std::uint32_t(t.z())});
    }
    return out;
}

void prepareOpen3d() {
    static std::once_flag once;
    // Later calls do nothing; callers arriving during the first one wait until it has finished.
    std::call_once(once, [] {
        open3d::utility::SetVerbosityLevel(open3d::utility::VerbosityLevel::Error);
        // The stand-in works on one core: threads that wait by spinning
        // slow everything down many times over on a busy machine.
        omp_set_num_threads(1);
    });
}

}  // namespace standin::geometry
