// The geometry of the simulated scanner that its renderer and a scan share.

#include <simscanner/scene.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using simscanner::Vec3;

void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Projects a point to a pixel, then follows that pixel's ray back to the point.
TEST(SimScannerGeometry, PixelRaysAndProjectionAreInverse) {
    const simscanner::Scene scene = simscanner::makeScene(640, 480, simscanner::sampleObject());
    const simscanner::Camera& camera = scene.camera;
    for (const Vec3 world : {Vec3{0, 0, 40}, Vec3{60, 20, 0}, Vec3{-80, -50, 10}}) {
        // Starts outside the frame, so coordinates that were never set would fail the range check.
        float x = -1;
        float y = -1;
        ASSERT_TRUE(simscanner::project(camera, world, x, y));
        EXPECT_TRUE(x > 0 && x < 640 && y > 0 && y < 480) << x << ", " << y;
        const simscanner::Ray ray = simscanner::pixelRay(camera, x, y);
        // Depth along the viewing axis, not the distance to the point. The ray's direction must
        // therefore advance one unit along that axis for each unit of depth, and need not have
        // unit length.
        const float depth = simscanner::toCameraFrame(camera, world).z;
        expectNear(ray.origin + ray.direction * depth, world);
    }
    // Behind the camera nothing projects.
    float x = 0;
    float y = 0;
    EXPECT_FALSE(simscanner::project(camera, camera.position - camera.forward, x, y));
}

TEST(SimScannerGeometry, TheSensorLiesOnItsSideFacingTheTurntable) {
    const simscanner::Scene scene = simscanner::makeScene(1280, 960, simscanner::Mesh());
    const simscanner::Camera& camera = scene.camera;
    float x0, y0, x1, y1;
    // The turntable's axis runs along the middle row, up toward +x...
    ASSERT_TRUE(simscanner::project(camera, {0, 0, 0}, x0, y0));
    ASSERT_TRUE(simscanner::project(camera, {0, 0, 80}, x1, y1));
    // 480 is the middle of 960 rows; the axis stays on it at both heights.
    EXPECT_NEAR(y0, 480, 1e-3);
    EXPECT_NEAR(y1, 480, 1e-3);
    EXPECT_GT(x1, x0 + 100);
    // ...the scanner's right toward +y, and the whole turntable is in view.
    ASSERT_TRUE(simscanner::project(camera, {scene.turntableRadius, 0, 0}, x1, y1));
    // The two rim points land on either side of the middle row, and both must stay within rows 0
    // to 960.
    EXPECT_GT(y1, y0 + 100);
    EXPECT_LT(y1, 960);
    ASSERT_TRUE(simscanner::project(camera, {-scene.turntableRadius, 0, 0}, x1, y1));
    EXPECT_GT(y1, 0);
    // The same view at every frame size.
    const simscanner::Scene small = simscanner::makeScene(320, 240, simscanner::Mesh());
    float sx, sy;
    ASSERT_TRUE(simscanner::project(small.camera, {40, 30, 60}, sx, sy));
    ASSERT_TRUE(simscanner::project(camera, {40, 30, 60}, x1, y1));
    // 1280 / 320 = 4, so the same world point has to land at four times the small frame's
    // coordinates.
    EXPECT_NEAR(sx * 4, x1, 1e-2);
    EXPECT_NEAR(sy * 4, y1, 1e-2);
}

TEST(SimScannerGeometry, LaserPlanesHoldTheAxisAndTheirLaserOnEitherSide) {
    const simscanner::Scene scene = simscanner::makeScene(640, 480, simscanner::Mesh());
    for (const auto which : {simscanner::kRightLaser, simscanner::kLeftLaser}) {
        const simscanner::LineLaser& laser = simscanner::laser(scene, which);
        SCOPED_TRACE(which);
        EXPECT_NEAR(simscanner::signedDistance(laser.plane, laser.origin), 0, 1e-3);
        // Several heights on the axis, because a plane could cut the axis at one point without
        // holding it.
        for (float z : {0.0f, 50.0f, 200.0f}) {
            EXPECT_NEAR(simscanner::signedDistance(laser.plane, {0, 0, z}), 0, 1e-3);
        }
        // Beside the camera, on its own side.
        EXPECT_EQ(laser.origin.x > 0, which == simscanner::kRightLaser);
        EXPECT_LT(laser.origin.y, -200);

        // A camera ray toward the turntable meets the plane where a scan
        // would put the point.
        const Vec3 onTable{which == simscanner::kRightLaser ? 30.0f : -30.0f, -79.09f, 0};
        ASSERT_NEAR(simscanner::signedDistance(laser.plane, onTable), 0, 0.5);
        float x, y;
        ASSERT_TRUE(simscanner::project(scene.camera, onTable, x, y));
        Vec3 hit;
        float t = 0;
        ASSERT_TRUE(
            simscanner::intersect(simscanner::pixelRay(scene.camera, x, y), laser.plane, hit, t));
        expectNear(hit, onTable, 0.6f);
    }
    // A ray along a plane, or one that meets it behind its start, misses it.
    const simscanner::Plane ground{{0, 0, 1}, 0};
    Vec3 hit;
    float t;
    // This ray stays at height 10. The next one climbs from there, so it would meet the ground
    // only at a negative t.
    EXPECT_FALSE(simscanner::intersect({{0, 0, 10}, {1, 0, 0}}, ground, hit, t));
    EXPECT_FALSE(simscanner::intersect({{0, 0, 10}, {0, 0, 1}}, ground, hit, t));
}

TEST(SimScannerGeometry, TurntableTurnsCounterClockwiseAndBack) {
    // A quarter turn takes +x to +y and leaves the height alone.
    expectNear(simscanner::turntableToWorld({10, 0, 5}, 90), {0, 10, 5});
    expectNear(simscanner::worldToTurntable({0, 10, 5}, 90), {10, 0, 5});
    const Vec3 p{12, -7, 3};
    expectNear(simscanner::worldToTurntable(simscanner::turntableToWorld(p, 33), 33), p);
    // TurntableTurn has to agree with the free functions, here for a negative angle, and undo
    // itself.
    const simscanner::TurntableTurn turn(-150);
    expectNear(turn.toWorld(p), simscanner::turntableToWorld(p, -150));
    expectNear(turn.toTurntable(turn.toWorld(p)), p);
}

TEST(SimScannerGeometry, ObjectsArePutOnTheTurntable) {
    simscanner::Mesh box;
    // The bounds are 10 to 30, 20 to 60 and 30 to 50. Their middle in x and y, (20, 40), moves to
    // the axis and the lowest z to 0, so the first corner becomes (-10, -20, 0). The mean of the
    // corners would give a different x, about 23.3.
    box.corners = {{10, 20, 30}, {30, 20, 30}, {30, 60, 50}};
    const simscanner::Mesh placed = simscanner::placedOnTurntable(box);
    expectNear(placed.corners[0], {-10, -20, 0});
    expectNear(placed.corners[2], {10, 20, 20});
    EXPECT_TRUE(simscanner::placedOnTurntable(simscanner::Mesh()).corners.empty());

    // The sample stands already, and is no solid of revolution.
    const simscanner::Mesh vase = simscanner::sampleObject();
    ASSERT_EQ(vase.corners.size() % 3, 0u);
    float low = 1e9f, high = -1e9f, widestX = 0, widestY = 0;
    for (const Vec3& c : vase.corners) {
        low = std::min(low, c.z);
        high = std::max(high, c.z);
        // Only corners lying on the x axis count here, and on the y axis below. A solid of
        // revolution would reach equally far along both, so the gap of more than 1 makes a wrong
        // turntable angle visible in the shape.
        if (std::fabs(c.y) < 1e-3f) widestX = std::max(widestX, std::fabs(c.x));
        if (std::fabs(c.x) < 1e-3f) widestY = std::max(widestY, std::fabs(c.y));
    }
    EXPECT_FLOAT_EQ(low, 0);
    EXPECT_GT(high, 80);
    EXPECT_GT(std::fabs(widestX - widestY), 1);
}

}  // namespace
