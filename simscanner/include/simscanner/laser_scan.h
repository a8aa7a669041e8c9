#pragma once

#include <simscanner/scene.h>
#include <simscanner/triangle_bvh.h>
#include <simscanner/vec3.h>

#include <cstdint>
#include <vector>

namespace simscanner {

// One scanned point in turntable coordinates (the object's own, as it stands
// on the turntable at angle 0): where it lies and the surface's unit normal,
// turned toward the camera.
struct ScanPoint {
    Vec3 position;
    Vec3 normal;
};

// What a laser-line scanner measures of the scene's object as the turntable
// turns. At one turntable angle a laser's fan of light meets the object
// along a curve; the camera sees the parts of it no other part of the object
// hides, and triangulates them with a small error along its line of sight.
// The fan is sampled about as finely as the camera's pixels resolve it.
// Holds a ray-casting hierarchy of the object; capture allocates nothing
// beyond the points it appends and may run on several threads at once.
class LaserScan {
public:
    // noise: the standard deviation of the measuring error, millimetres along
    // the camera's line of sight. seed: with the step number, fixes the error
    // of every point, so a step measured again gives the same points.
    LaserScan(const Scene& scene, float noise, std::uint64_t seed);

    // Appends the points that `laser` (kRightLaser or kLeftLaser) shows the
    // camera with the turntable turned by `degrees`. `step` numbers the
    // capture for the measuring error.
    void capture(float degrees, Lasers laser, std::uint64_t step,
                 std::vector<ScanPoint>& points) const;

    // The world directions of the rays that sample a laser's fan, bottom to
    // top, and the hierarchy they are cast against (turntable coordinates).
    const std::vector<Vec3>& fan(Lasers laser) const { return fans_[laser == kLeftLaser ? 1 : 0]; }
    const TriangleBvh& hierarchy() const { return bvh_; }

private:
    Camera camera_;
    float noise_;
    std::uint64_t seed_;
    TriangleBvh bvh_;
    Vec3 origins_[2];
    // World directions of each laser's rays, bottom to top.
    std::vector<Vec3> fans_[2];
};

}  // namespace simscanner
