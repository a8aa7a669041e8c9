#pragma once

#include <Eigen/Core>

namespace LibZaziv {
class Mesh;
}

// Where the ray origin + t * direction first meets a triangle of the mesh in
// front of the origin (t >= 0), in the mesh's own coordinates. A ray that
// misses the mesh's bounding box tests no triangle; nothing is allocated.
// Returns false on a miss, leaving *t alone.
bool nearestRayHit(const LibZaziv::Mesh& mesh, const Eigen::Vector3f& origin,
                   const Eigen::Vector3f& direction, float* t);
