#pragma once

#include <zaziv/triangle.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <cmath>

namespace LibZaziv {
class Mesh;
}

// Where the ray origin + t * direction first meets a triangle of the mesh in
// front of the origin (t >= 0), in the mesh's own coordinates. A ray that
// misses the mesh's bounding box tests no triangle; nothing is allocated.
// Returns false on a miss, leaving *t alone.
bool nearestRayHit(const LibZaziv::Mesh& mesh, const Eigen::Vector3f& origin,
                   const Eigen::Vector3f& direction, float* t);

// The slab test: does the ray (t >= 0) pass through the box? An empty box
// is never met.
bool rayMeetsBox(const Eigen::AlignedBox3f& box, const Eigen::Vector3f& origin,
                 const Eigen::Vector3f& direction);

// A ray as the triangle test reads it.
struct TriangleRay {
    explicit TriangleRay(const Eigen::Vector3f& origin, const Eigen::Vector3f& direction)
        : ox(origin.x()),
          oy(origin.y()),
          oz(origin.z()),
          dx(direction.x()),
          dy(direction.y()),
          dz(direction.z()) {}

    float ox, oy, oz;
    float dx, dy, dz;
};

// Moeller-Trumbore: where the ray's line meets the triangle, as a multiple
// of the direction (also behind the origin). False when it misses or runs
// parallel to the triangle, or the triangle has no area. Every search for
// the nearest hit goes through this one test, so that they all agree to the
// last bit.
inline bool rayMeetsTriangle(const TriangleRay& ray, const LibZaziv::Triangle& tri,
                             float* distance) {
    const LibZaziv::Vertex& a = tri.vertices[0];
    const LibZaziv::Vertex& b = tri.vertices[1];
    const LibZaziv::Vertex& c = tri.vertices[2];
    const float e1x = b.x - a.x, e1y = b.y - a.y, e1z = b.z - a.z;
    const float e2x = c.x - a.x, e2y = c.y - a.y, e2z = c.z - a.z;
    const float px = ray.dy * e2z - ray.dz * e2y;
    const float py = ray.dz * e2x - ray.dx * e2z;
    const float pz = ray.dx * e2y - ray.dy * e2x;
    const float det = e1x * px + e1y * py + e1z * pz;
    if (std::fabs(det) < 1e-12f) return false;
    const float inverse = 1.0f / det;
    const float sx = ray.ox - a.x, sy = ray.oy - a.y, sz = ray.oz - a.z;
    const float u = (sx * px + sy * py + sz * pz) * inverse;
    if (u < 0.0f || u > 1.0f) return false;
    const float qx = sy * e1z - sz * e1y;
    const float qy = sz * e1x - sx * e1z;
    const float qz = sx * e1y - sy * e1x;
    const float v = (ray.dx * qx + ray.dy * qy + ray.dz * qz) * inverse;
    if (v < 0.0f || u + v > 1.0f) return false;
    *distance = (e2x * qx + e2y * qy + e2z * qz) * inverse;
    return true;
}
