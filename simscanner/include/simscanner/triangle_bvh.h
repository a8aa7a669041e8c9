#pragma once

#include <simscanner/mesh.h>
#include <simscanner/vec3.h>

#include <cstdint>
#include <vector>

namespace simscanner {

// A bounding-volume hierarchy over the triangles of a mesh, for casting rays
// against it. Built once (the triangles sorted into boxes of a few each);
// queries allocate nothing and may run on several threads at once.
class TriangleBvh {
public:
    struct Hit {
        float t = 0;          // the ray parameter of the hit
        std::uint32_t index;  // the triangle, as in the mesh
        Vec3 normal;          // the triangle's unit normal, as it is wound
    };

    TriangleBvh() = default;
    explicit TriangleBvh(const Mesh& mesh);

    std::size_t triangleCount() const { return triangles_.size(); }

    // The nearest hit of the ray origin + t · direction with 0 < t < tMax;
    // false when it meets nothing there.
    bool nearest(Vec3 origin, Vec3 direction, float tMax, Hit& hit) const;
    // Whether anything lies on the ray for 0 < t < tMax (stops at the first
    // triangle found).
    bool occluded(Vec3 origin, Vec3 direction, float tMax) const;

private:
    struct Node {
        Vec3 low;
        Vec3 high;
        // A leaf: `count` triangles from `first`; otherwise the children at
        // this node's index + 1 and at `first`.
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    struct Triangle {
        Vec3 a;
        Vec3 ab;
        Vec3 ac;
        std::uint32_t index;
    };

    class Builder;

    template <bool AnyHit>
    bool cast(Vec3 origin, Vec3 direction, float tMax, Hit* hit) const;

    std::vector<Node> nodes_;
    std::vector<Triangle> triangles_;
};

}  // namespace simscanner
