#include "model/ray_hit.h"

#include <zaziv/mesh.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The slab test: does the ray (t >= 0) pass through the box?
bool rayMeetsBox(const Eigen::AlignedBox3f& box, const Eigen::Vector3f& origin,
                 const Eigen::Vector3f& direction) {
    if (box.isEmpty()) return false;
    float enter = 0.0f;
    float leave = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (direction[i] == 0.0f) {
            if (origin[i] < box.min()[i] || origin[i] > box.max()[i]) return false;
            continue;
        }
        const float inverse = 1.0f / direction[i];
        float near = (box.min()[i] - origin[i]) * inverse;
        float far = (box.max()[i] - origin[i]) * inverse;
        if (near > far) std::swap(near, far);
        enter = std::max(enter, near);
        leave = std::min(leave, far);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

bool nearestRayHit(const LibZaziv::Mesh& mesh, const Eigen::Vector3f& origin,
                   const Eigen::Vector3f& direction, float* t) {
    if (!rayMeetsBox(mesh.aabb(), origin, direction)) return false;

    const float ox = origin.x(), oy = origin.y(), oz = origin.z();
    const float dx = direction.x(), dy = direction.y(), dz = direction.z();
    float nearest = std::numeric_limits<float>::infinity();
    // Moeller-Trumbore on the flat triangle list.
    for (const LibZaziv::Triangle& tri : mesh.triangles()) {
        const LibZaziv::Vertex& a = tri.vertices[0];
        const LibZaziv::Vertex& b = tri.vertices[1];
        const LibZaziv::Vertex& c = tri.vertices[2];
        const float e1x = b.x - a.x, e1y = b.y - a.y, e1z = b.z - a.z;
        const float e2x = c.x - a.x, e2y = c.y - a.y, e2z = c.z - a.z;
        const float px = dy * e2z - dz * e2y;
        const float py = dz * e2x - dx * e2z;
        const float pz = dx * e2y - dy * e2x;
        const float det = e1x * px + e1y * py + e1z * pz;
        if (std::fabs(det) < 1e-12f) continue;
        const float inverse = 1.0f / det;
        const float sx = ox - a.x, sy = oy - a.y, sz = oz - a.z;
        const float u = (sx * px + sy * py + sz * pz) * inverse;
        if (u < 0.0f || u > 1.0f) continue;
        const float qx = sy * e1z - sz * e1y;
        const float qy = sz * e1x - sx * e1z;
        const float qz = sx * e1y - sy * e1x;
        const float v = (dx * qx + dy * qy + dz * qz) * inverse;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float distance = (e2x * qx + e2y * qy + e2z * qz) * inverse;
        // Geometry behind the origin is never picked.
        if (distance >= 0.0f && distance < nearest) nearest = distance;
    }
    if (!(nearest < std::numeric_limits<float>::infinity())) return false;
    *t = nearest;
    return true;
}
