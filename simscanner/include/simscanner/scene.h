#pragma once

#include <simscanner/camera.h>
#include <simscanner/mesh.h>
#include <simscanner/vec3.h>

namespace simscanner {

// The lasers as the service numbers them: a set of two bits.
enum Lasers : int { kNoLaser = 0, kRightLaser = 1, kLeftLaser = 2, kBothLasers = 3 };

// The points p with dot(normal, p) == offset; normal of unit length.
struct Plane {
    Vec3 normal;
    float offset = 0;
};

// The signed distance of the point from the plane (positive on the side the
// normal points to).
inline float signedDistance(const Plane& plane, Vec3 p) {
    return dot(plane.normal, p) - plane.offset;
}

// Where the ray meets the plane: false when it runs parallel to it or meets
// it behind its origin; otherwise the point and its ray parameter (the depth
// for a camera ray).
bool intersect(const Ray& ray, const Plane& plane, Vec3& point, float& t);

// A line laser: the fan of light from `origin` in `plane`.
struct LineLaser {
    Vec3 origin;
    Plane plane;
};

// The simulated scanner, in millimetres. World axes: z up along the
// turntable's axis, the turntable's top at z = 0; the camera stands in front
// (toward -y) and above, looking at the turntable. Its sensor is mounted on
// its side: world up points to the image's +x, the scanner's right (+x) to
// the image's +y, so a frame turned by -90 degrees shows the scene upright.
// The two lasers stand beside the camera, the right one toward +x, and each
// fans a vertical plane through the turntable's axis.
struct Scene {
    Camera camera;
    float turntableRadius = 100;
    float turntableThickness = 6;
    // The disc, fixed in the world (it looks the same at every angle).
    Mesh turntable;
    // [0] the right laser, [1] the left one.
    LineLaser lasers[2];
    // The object on the turntable at angle 0, standing on its top.
    Mesh object;
};

// The scanner with a camera of that frame size and the object put on the
// turntable (placedOnTurntable).
Scene makeScene(int width, int height, Mesh object);

// The laser of one bit (kRightLaser or kLeftLaser).
const LineLaser& laser(const Scene& scene, Lasers which);

// The turntable turned by `degrees` (counter-clockwise seen from above)
// carries a point of its own (turntable coordinates) to this world point,
// and back.
Vec3 turntableToWorld(Vec3 point, float degrees);
Vec3 worldToTurntable(Vec3 point, float degrees);

// The same for many points of one turn.
class TurntableTurn {
public:
    explicit TurntableTurn(float degrees);
    Vec3 toWorld(Vec3 p) const { return {c_ * p.x - s_ * p.y, s_ * p.x + c_ * p.y, p.z}; }
    Vec3 toTurntable(Vec3 p) const { return {c_ * p.x + s_ * p.y, -s_ * p.x + c_ * p.y, p.z}; }

private:
    float c_;
    float s_;
};

}  // namespace simscanner
