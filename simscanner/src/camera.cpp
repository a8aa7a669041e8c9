/*
 * Sets up a pinhole camera's axes and maps both ways between image points and the world: for
 * points in front of the camera, project undoes pixelRay up to rounding.
 */
#include <simscanner/camera.h>

namespace simscanner {

Camera cameraLookingAt(int width, int height, Vec3 eye, Vec3 target, Vec3 imageRight) {
    Camera camera;
    camera.width = width;
    camera.height = height;
    camera.fx = camera.fy = 0.9f * float(width);
    camera.cx = 0.5f * float(width);
    camera.cy = 0.5f * float(height);
    camera.position = eye;
    camera.forward = normalized(target - eye);
    // Takes out the part of imageRight along forward, so it must not be parallel to the view.
    // Being perpendicular unit vectors, the two give a unit `down` without normalizing.
    camera.right = normalized(imageRight - camera.forward * dot(imageRight, camera.forward));
    // x right, y down, z forward: a right-handed frame.
    camera.down = cross(camera.forward, camera.right);
    return camera;
}

Ray pixelRay(const Camera& camera, float x, float y) {
    // At width 1000, fx is 900 and cx 500, so x = 950 adds 0.5 of `right`.
    return {camera.position, camera.forward + camera.right * ((x - camera.cx) / camera.fx) +
                                 camera.down * ((y - camera.cy) / camera.fy)};
}

Vec3 toCameraFrame(const Camera& camera, Vec3 world) {
    const Vec3 d = world - camera.position;
    return {dot(d, camera.right), dot(d, camera.down), dot(d, camera.forward)};
}

bool project(const Camera& camera, Vec3 world, float& x, float& y) {
    const Vec3 c = toCameraFrame(camera, world);
    if (c.z <= 0) {
        return false;
    }
    x = camera.cx + camera.fx * c.x / c.z;
    y = camera.cy + camera.fy * c.y / c.z;
    return true;
}

}  // namespace simscanner
