#include <simscanner/scene.h>

#include <cmath>

namespace simscanner {

namespace {

constexpr float kPi = 3.14159265358979f;

// Where the parts of the scanner stand.
const Vec3 kCameraPosition{0, -300, 150};
const Vec3 kCameraTarget{0, 0, 45};
constexpr float kLaserSideways = 110;

// A flat disc with its rim, top at z = 0.
Mesh turntableDisc(float radius, float thickness) {
    constexpr int kSegments = 120;
    Mesh disc;
    const auto rim = [&](int j, float z) {
        const float a = 2 * kPi * float(j % kSegments) / kSegments;
        return Vec3{radius * std::cos(a), radius * std::sin(a), z};
    };
    const Vec3 middle{0, 0, 0};
    for (int j = 0; j < kSegments; ++j) {
        const Vec3 a = rim(j, 0);
        const Vec3 b = rim(j + 1, 0);
        const Vec3 c = rim(j + 1, -thickness);
        const Vec3 d = rim(j, -thickness);
        disc.corners.insert(disc.corners.end(), {middle, a, b, a, d, c, a, c, b});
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

Vec3 turntableToWorld(Vec3 point, float degrees) {
    const float a = degrees * kPi / 180;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {c * point.x - s * point.y, s * point.x + c * point.y, point.z};
}

Vec3 worldToTurntable(Vec3 point, float degrees) { return turntableToWorld(point, -degrees); }

}  // namespace simscanner
