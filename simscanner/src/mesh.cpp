/*
 * Supplies the meshes to be scanned: one function shifts a given mesh to stand centred on the
 * turntable, the other computes a three-lobed body closed at both ends. Corners form a plain list
 * in which each three in a row are one triangle, with no shared vertices.
 */
#include <simscanner/mesh.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace simscanner {

Mesh placedOnTurntable(Mesh mesh) {
    if (mesh.corners.empty()) {
        return mesh;
    }
    constexpr float kBig = std::numeric_limits<float>::max();
    Vec3 low{kBig, kBig, kBig};
    Vec3 high{-kBig, -kBig, -kBig};
    for (const Vec3& p : mesh.corners) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    // The middle of the bounding box goes to the axis in x and y, the lowest point to z = 0: a
    // mesh from x = 10 to 30 shifts by -20 and then spans -10 to 10.
    const Vec3 shift{-(low.x + high.x) / 2, -(low.y + high.y) / 2, -low.z};
    for (Vec3& p : mesh.corners) {
        p = p + shift;
    }
    return mesh;
}

Mesh sampleObject() {
    constexpr int kSegments = 96;
    constexpr int kRings = 48;
    constexpr float kHeight = 110;
    constexpr float kPi = 3.14159265358979f;
    // Ring i at height t = i / kRings of the whole, segment j at angle θ.
    const auto point = [&](int i, int j) {
        const float t = float(i) / kRings;
        // The modulo gives segment 96 the very angle of segment 0 rather than a rounded 2π, so the
        // corners at the seam match exactly and leave no crack.
        const float theta = 2 * kPi * float(j % kSegments) / kSegments;
        const float radius =
            (20 + 15 * std::sin(kPi * t * 1.1f)) * (1 + 0.14f * t * std::cos(3 * theta));
        return Vec3{radius * std::cos(theta), radius * std::sin(theta), kHeight * t};
    };
    Mesh mesh;
    mesh.corners.reserve(std::size_t(kSegments) * (kRings * 6 + 6));
    for (int i = 0; i < kRings; ++i) {
        for (int j = 0; j < kSegments; ++j) {
            const Vec3 a = point(i, j);
            const Vec3 b = point(i, j + 1);
            const Vec3 c = point(i + 1, j + 1);
            const Vec3 d = point(i + 1, j);
            mesh.corners.insert(mesh.corners.end(), {a, b, c, a, c, d});
        }
    }
    // The foot, seen from below, and a flat stopper in the neck.
    const Vec3 foot{0, 0, 0};
    const Vec3 top{0, 0, kHeight};
    for (int j = 0; j < kSegments; ++j) {
        mesh.corners.insert(mesh.corners.end(), {foot, point(0, j + 1), point(0, j)});
        mesh.corners.insert(mesh.corners.end(), {top, point(kRings, j), point(kRings, j + 1)});
    }
    return mesh;
}

}  // namespace simscanner
