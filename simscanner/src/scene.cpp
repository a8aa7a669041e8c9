#include <simscanner/scene.h>

#include <cmath>

namespace simscanner {

namespace {

constexpr float kPi = 3.14159265358979f;

// Where the parts of the scanner stand.
const Vec3 kCameraPosition{0, -300, 150};
const Vec3 kCameraTarget{0, 0, 45};
constexpr float kLaserSideways = 110;

// A flat disc with its rim, top at z = 0. The top is cut into rings, so
// that no triangle spans much of the picture (a fan of long thin wedges
// would make the rasterizer walk far more pixels than it fills).
Mesh turntableDisc(float radius, float thickness) {
    constexpr int kSegments = 120;
    constexpr int kRings = 8;
    Mesh disc;
    const auto at = [&](int ring, int j, float z) {
        const float a = 2 * kPi * float(j % kSegments) / kSegments;
        const float r = radius * float(ring) / kRings;
        return Vec3{r * std::cos(a), r * std::sin(a), z};
    };
    for (int j = 0; j < kSegments; ++j) {
        disc.corners.insert(disc.corners.end(), {at(0, 0, 0), at(1, j, 0), at(1, j + 1, 0)});
        for (int ring = 1; ring < kRings; ++ring) {
            const Vec3 a = at(ring, j, 0);
            const Vec3 b = at(ring + 1, j, 0);
            const Vec3 c = at(ring + 1, j + 1, 0);
            const Vec3 d = at(ring, j + 1, 0);
            disc.corners.insert(disc.corners.end(), {a, b, c, a, c, d});
        }
        const Vec3 a = at(kRings, j, 0);
        const Vec3 b = at(kRings, j + 1, 0);
        const Vec3 c = at(kRings, j + 1, -thickness);
        const Vec3 d = at(kRings, j, -thickness);
        disc.corners.insert(disc.corners.end(), {a, d, c, a, c, b});
    }
    return disc;
}

LineLaser laserBeside(const Vec3& origin) {
    // The vertical plane through the laser and the turntable's axis.
    const Vec3 normal = normalized(cross(Vec3{0, 0, 1}, Vec3{origin.x, origin.y, 0}));
    return {origin, {normal, 0}};
}

}  // namespace

bool intersect(const Ray& ray, const Plane& plane, Vec3& point, float& t) {
    const float along = dot(plane.normal, ray.direction);
    if (std::fabs(along) < 1e-9f) {
        return false;
    }
    const float at = -signedDistance(plane, ray.origin) / along;
    if (at <= 0) {
        return false;
    }
    t = at;
    point = ray.origin + ray.direction * at;
    return true;
}

Scene makeScene(int width, int height, Mesh object) {
    Scene scene;
    scene.camera = cameraLookingAt(width, height, kCameraPosition, kCameraTarget, Vec3{0, 0, 1});
    scene.turntable = turntableDisc(scene.turntableRadius, scene.turntableThickness);
    const float laserHeight = kCameraPosition.z;
    scene.lasers[0] = laserBeside({kLaserSideways, kCameraPosition.y + 10, laserHeight});
    scene.lasers[1] = laserBeside({-kLaserSideways, kCameraPosition.y + 10, laserHeight});
    scene.object = placedOnTurntable(std::move(object));
    return scene;
}

const LineLaser& laser(const Scene& scene, Lasers which) {
    return scene.lasers[which == kLeftLaser ? 1 : 0];
}

TurntableTurn::TurntableTurn(float degrees)
    : c_(std::cos(degrees * kPi / 180)), s_(std::sin(degrees * kPi / 180)) {}

Vec3 turntableToWorld(Vec3 point, float degrees) { return TurntableTurn(degrees).toWorld(point); }

Vec3 worldToTurntable(Vec3 point, float degrees) {
    return TurntableTurn(degrees).toTurntable(point);
}

}  // namespace simscanner
