// Ray casting against the object and the scanner's laser-line measurement.

#include <simscanner/laser_scan.h>
#include <simscanner/triangle_bvh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using simscanner::Vec3;

constexpr float kFar = std::numeric_limits<float>::max();

// The nearest hit by trying every triangle (Möller and Trumbore), for
// comparison; -1 for none.
float bruteNearest(const simscanner::Mesh& mesh, Vec3 origin, Vec3 direction) {
    float best = -1;
    for (std::size_t i = 0; i < mesh.corners.size(); i += 3) {
        const Vec3 a = mesh.corners[i];
        const Vec3 ab = mesh.corners[i + 1] - a;
        const Vec3 ac = mesh.corners[i + 2] - a;
        const Vec3 p = simscanner::cross(direction, ac);
        const float det = simscanner::dot(ab, p);
        if (std::fabs(det) < 1e-12f) continue;
        const Vec3 s = origin - a;
        const float u = simscanner::dot(s, p) / det;
        const Vec3 q = simscanner::cross(s, ab);
        const float v = simscanner::dot(direction, q) / det;
        const float t = simscanner::dot(ac, q) / det;
        if (u >= 0 && v >= 0 && u + v <= 1 && t > 0 && (best < 0 || t < best)) best = t;
    }
    return best;
}

// A closed ball of that radius about `centre`, wound outward.
simscanner::Mesh ball(float radius, Vec3 centre, int rings, int segments) {
    const float pi = 3.14159265f;
    const auto at = [&](int r, int s) {
        const float theta = pi * float(r) / float(rings);
        const float phi = 2 * pi * float(s % segments) / float(segments);
        return centre + Vec3{radius * std::sin(theta) * std::cos(phi),
                             radius * std::sin(theta) * std::sin(phi), radius * std::cos(theta)};
    };
    simscanner::Mesh mesh;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            if (r > 0)
                mesh.corners.insert(mesh.corners.end(), {at(r, s), at(r + 1, s), at(r, s + 1)});
            if (r + 1 < rings) {
                mesh.corners.insert(mesh.corners.end(),
                                    {at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)});
            }
        }
    }
    return mesh;
}

TEST(TriangleBvh, FindsWhatTryingEveryTriangleFinds) {
    // The vase and a ball inside its neck, so that rays pass several
    // surfaces; rays from outside, from inside and along the axis.
    simscanner::Mesh scene = simscanner::sampleObject();
    const simscanner::Mesh inner = ball(6, {0, 0, 80}, 12, 16);
    scene.corners.insert(scene.corners.end(), inner.corners.begin(), inner.corners.end());
    const simscanner::TriangleBvh bvh(scene);
    EXPECT_EQ(bvh.triangleCount(), scene.triangleCount());
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        const Vec3 origin =
            i % 4 == 0 ? Vec3{unit(random) * 5, unit(random) * 5, 50 + unit(random) * 40}
                       : Vec3{unit(random) * 150, unit(random) * 150, 55 + unit(random) * 100};
        const Vec3 target{unit(random) * 40, unit(random) * 40, 55 + unit(random) * 55};
        const Vec3 direction = i == 1 ? Vec3{0, 0, -1} : target - origin;
        const float expected = bruteNearest(scene, origin, direction);
        simscanner::TriangleBvh::Hit hit;
        const bool found = bvh.nearest(origin, direction, kFar, hit);
        ASSERT_EQ(found, expected >= 0) << i;
        EXPECT_EQ(bvh.occluded(origin, direction, kFar), found) << i;
        if (!found) continue;
        ++hits;
        EXPECT_NEAR(hit.t, expected, 1e-4f * expected) << i;
        // Nothing lies in front of the nearest hit; the hit itself counts
        // once the ray reaches it.
        EXPECT_FALSE(bvh.occluded(origin, direction, hit.t * 0.999f)) << i;
        EXPECT_TRUE(bvh.occluded(origin, direction, hit.t * 1.001f)) << i;
        EXPECT_NEAR(simscanner::length(hit.normal), 1, 1e-5f);
    }
    EXPECT_GT(hits, 1000);

    const simscanner::TriangleBvh empty{simscanner::Mesh()};
    simscanner::TriangleBvh::Hit hit;
    EXPECT_FALSE(empty.nearest({0, 0, 0}, {1, 0, 0}, kFar, hit));
    EXPECT_FALSE(empty.occluded({0, 0, 0}, {1, 0, 0}, kFar));
}

TEST(LaserScan, PointsLieWhereTheLaserPlaneMeetsTheSurfaceTheCameraSees) {
    // A ball of radius 30 standing on the turntable.
    const simscanner::Scene scene = simscanner::makeScene(320, 240, ball(30, {0, 0, 30}, 40, 64));
    const simscanner::LaserScan exact(scene, 0, 1);
    for (const simscanner::Lasers laser : {simscanner::kRightLaser, simscanner::kLeftLaser}) {
        for (const float degrees : {0.0f, 77.0f, 200.0f}) {
            SCOPED_TRACE(std::to_string(laser) + " " + std::to_string(degrees));
            std::vector<simscanner::ScanPoint> points;
            exact.capture(degrees, laser, 3, points);
            ASSERT_GT(points.size(), 30u);
            const simscanner::TurntableTurn turn(degrees);
            const simscanner::Plane& plane = simscanner::laser(scene, laser).plane;
            for (const simscanner::ScanPoint& p : points) {
                const Vec3 world = turn.toWorld(p.position);
                // On the ball (its facets lie within 0.2 mm of the sphere)...
                EXPECT_NEAR(simscanner::length(p.position - Vec3{0, 0, 30}), 30, 0.2f);
                // ...in the laser's plane...
                EXPECT_NEAR(simscanner::signedDistance(plane, world), 0, 1e-3f);
                // ...on the camera's side, the normal facing it.
                const Vec3 toCamera = scene.camera.position - world;
                EXPECT_GT(simscanner::dot(turn.toWorld(p.normal), toCamera), 0);
                EXPECT_GT(simscanner::dot(turn.toWorld(p.position - Vec3{0, 0, 30}), toCamera), 0);
            }
        }
    }

    // With noise, the points scatter about the surface along the line of
    // sight, the same for the same step.
    const simscanner::LaserScan noisy(scene, 0.2f, 1);
    std::vector<simscanner::ScanPoint> first;
    std::vector<simscanner::ScanPoint> again;
    std::vector<simscanner::ScanPoint> other;
    noisy.capture(0, simscanner::kRightLaser, 5, first);
    noisy.capture(0, simscanner::kRightLaser, 5, again);
    noisy.capture(0, simscanner::kRightLaser, 6, other);
    ASSERT_EQ(first.size(), again.size());
    ASSERT_EQ(first.size(), other.size());
    double sum = 0;
    double squares = 0;
    bool differs = false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position.x, again[i].position.x);
        differs = differs || first[i].position.x != other[i].position.x;
        const double off = simscanner::length(first[i].position - Vec3{0, 0, 30}) - 30;
        sum += off;
        squares += off * off;
    }
    EXPECT_TRUE(differs);
    const double n = double(first.size());
    EXPECT_NEAR(std::sqrt(squares / n - (sum / n) * (sum / n)), 0.2 * 0.7, 0.1);
}

TEST(LaserScan, PartsTheObjectHidesFromTheCameraAreLeftOut) {
    // A ball beside a tall block, the block between the ball and the camera
    // at some turns of the turntable but not between the ball and the laser.
    simscanner::Mesh scene = ball(12, {25, 0, 12}, 20, 32);
    const Vec3 low{-30, -8, 0};
    const Vec3 high{-10, 8, 60};
    const auto corner = [&](int i) {
        return Vec3{(i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z};
    };
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        scene.corners.insert(scene.corners.end(), {corner(q[0]), corner(q[1]), corner(q[2])});
        scene.corners.insert(scene.corners.end(), {corner(q[0]), corner(q[2]), corner(q[3])});
    }
    const simscanner::Scene placed = simscanner::makeScene(320, 240, scene);
    const simscanner::LaserScan scanner(placed, 0, 1);
    // What the camera should see, found by trying every triangle.
    int hidden = 0;
    for (int step = 0; step < 24; ++step) {
        const float degrees = 15.0f * float(step);
        const simscanner::TurntableTurn turn(degrees);
        std::vector<simscanner::ScanPoint> points;
        scanner.capture(degrees, simscanner::kRightLaser, std::uint64_t(step), points);
        std::vector<Vec3> expected;
        const Vec3 origin =
            turn.toTurntable(simscanner::laser(placed, simscanner::kRightLaser).origin);
        const Vec3 eye = turn.toTurntable(placed.camera.position);
        for (const Vec3& ray : scanner.fan(simscanner::kRightLaser)) {
            const float t = bruteNearest(placed.object, origin, turn.toTurntable(ray));
            if (t < 0) continue;
            const Vec3 lit = origin + turn.toTurntable(ray) * t;
            const float blocked = bruteNearest(placed.object, eye, lit - eye);
            if (blocked >= 0 && blocked < 1 - 1e-4f) {
                ++hidden;
                continue;
            }
            float x = 0;
            float y = 0;
            ASSERT_TRUE(simscanner::project(placed.camera, turn.toWorld(lit), x, y));
            if (x >= 0 && y >= 0 && x < 320 && y < 240) expected.push_back(lit);
        }
        ASSERT_EQ(points.size(), expected.size()) << degrees;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_LT(simscanner::length(points[i].position - expected[i]), 1e-2f) << degrees;
        }
    }
    // The scene does hide lit parts from the camera.
    EXPECT_GT(hidden, 10);
}

}  // namespace
