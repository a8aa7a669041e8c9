/*
 * Finds the nearest hit of a ray on a mesh by testing every triangle, once a cheap box test has
 * ruled out rays that pass the mesh by.
 */
#include "model/ray_hit.h"

#include <zaziv/mesh.h>

#include <algorithm>
#include <limits>

bool rayMeetsBox(const Eigen::AlignedBox3f& box, const Eigen::Vector3f& origin,
                 const Eigen::Vector3f& direction) {
    if (box.isEmpty()) return false;
    float enter = 0.0f;
    float leave = std::numeric_limits<float>::infinity();
    // Each axis narrows the stretch of t inside the box. With x from 2 to 4, origin 0 and
    // direction 2, t runs from 1 to 2; a y slab entered at 3 then means a miss.
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to the slab would divide by zero, so its origin alone decides.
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

bool nearestRayHit(const LibZaziv::Mesh& mesh, const Eigen::Vector3f& origin,
                   const Eigen::Vector3f& direction, float* t) {
    if (!rayMeetsBox(mesh.aabb(), origin, direction)) return false;

    const TriangleRay ray(origin, direction);
    float nearest = std::numeric_limits<float>::infinity();
    for (const LibZaziv::Triangle& tri : mesh.triangles()) {
        float distance = 0.0f;
        // Geometry behind the origin is never picked.
        if (rayMeetsTriangle(ray, tri, &distance) && distance >= 0.0f && distance < nearest) {
            nearest = distance;
        }
    }
    if (!(nearest < std::numeric_limits<float>::infinity())) return false;
    *t = nearest;
    return true;
}
