#pragma once

#include <simscanner/vec3.h>

namespace simscanner {

// A ray from the camera: the points origin + t · direction for t > 0. The
// direction is not of unit length: its component along the optical axis is
// 1, so t is the depth of the point in front of the camera.
struct Ray {
    Vec3 origin;
    Vec3 direction;
};

// A pinhole camera without lens distortion. Image coordinates are pixels,
// x to the right and y down, the centre of pixel (i, j) at (i + 0.5, j + 0.5).
struct Camera {
    int width = 0;
    int height = 0;
    // Focal lengths and principal point, in pixels.
    float fx = 0;
    float fy = 0;
    float cx = 0;
    float cy = 0;
    // Where the camera is, and its axes in world coordinates: `right` is the
    // image's +x, `down` its +y, `forward` the optical axis.
    Vec3 position;
    Vec3 right;
    Vec3 down;
    Vec3 forward;
};

// A camera of that frame size at `eye` looking at `target`, turned about its
// optical axis so that the world direction `imageRight` (projected) points to
// the image's +x. The focal length is 0.9 times the width, so the field of
// view stays the same at every frame size.
Camera cameraLookingAt(int width, int height, Vec3 eye, Vec3 target, Vec3 imageRight);

// The ray through the image point (x, y).
Ray pixelRay(const Camera& camera, float x, float y);

// The point in the camera's coordinates: x along `right`, y along `down`,
// z the depth along `forward`.
Vec3 toCameraFrame(const Camera& camera, Vec3 world);

// The image point of a world point; false (x, y untouched) for a point not
// in front of the camera.
bool project(const Camera& camera, Vec3 world, float& x, float& y);

}  // namespace simscanner
