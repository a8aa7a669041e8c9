// What the simulated scanner's camera shows.

#include <simscanner/renderer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using simscanner::Image;
using simscanner::Scene;

int brightness(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return (p[0] + p[1] + p[2]) / 3;
}

bool isLaserRed(const std::uint8_t* p) { return p[0] > 200 && p[1] < 110 && p[2] < 110; }

// The image point of a world point.
void at(const Scene& scene, simscanner::Vec3 world, int& x, int& y) {
    float fx, fy;
    ASSERT_TRUE(simscanner::project(scene.camera, world, fx, fy));
    x = int(fx);
    y = int(fy);
}

std::size_t differingPixels(const Image& a, const Image& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
        count += !std::equal(&a.rgb[i], &a.rgb[i] + 3, &b.rgb[i]);
    }
    return count;
}

class SimScannerRenderer : public ::testing::Test {
protected:
    const Scene scene = simscanner::makeScene(640, 480, simscanner::sampleObject());
};

TEST_F(SimScannerRenderer, DrawsTheLitObjectOnTheTurntableAgainstADarkBackground) {
    const Image frame = simscanner::renderFrame(scene, simscanner::kNoLaser, 0, 0);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    ASSERT_EQ(frame.rgb.size(), 640u * 480u * 3u);
    const Image empty =
        simscanner::renderFrame(simscanner::makeScene(640, 480, simscanner::Mesh()), 0, 0, 0);

    int x, y;
    at(scene, {0, -30, 50}, x, y);  // the vase's front, half way up
    EXPECT_GT(brightness(frame, x, y), 120);
    // Without the vase the same pixel shows what lies behind it: darker.
    EXPECT_LT(brightness(empty, x, y), brightness(frame, x, y) - 60);
    // High above the turntable there is only the background.
    at(scene, {0, 0, 200}, x, y);
    EXPECT_LT(brightness(frame, x, y), 25);
    // The turntable is lit, but darker than the vase.
    at(scene, {0, -85, 0}, x, y);
    EXPECT_GT(brightness(frame, x, y), 25);
    at(scene, {70, 60, 0}, x, y);
    EXPECT_GT(brightness(frame, x, y), 25);

    // The vase covers a good part of the middle of the frame.
    std::size_t changed = differingPixels(frame, empty);
    EXPECT_GT(changed, 640u * 480u / 20u);
    EXPECT_LT(changed, 640u * 480u / 2u);
}

TEST_F(SimScannerRenderer, LaserLinesShowOnlyWhenOnAndOnTheirOwnSide) {
    struct Case {
        int lasers;
        bool right;  // red pixels expected right of the axis (image +y)
        bool left;
    };
    for (const Case c :
         {Case{simscanner::kNoLaser, false, false}, Case{simscanner::kRightLaser, true, false},
          Case{simscanner::kLeftLaser, false, true}, Case{simscanner::kBothLasers, true, true}}) {
        SCOPED_TRACE(c.lasers);
        const Image frame = simscanner::renderFrame(scene, c.lasers, 0, 0);
        // The turntable's axis lies along the middle row.
        int right = 0;
        int left = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                if (isLaserRed(frame.pixel(x, y))) {
                    (y >= frame.height / 2 ? right : left) += 1;
                }
            }
        }
        // A laser lights its own side of the vase and of the turntable; only
        // across the vase's flat top does its line reach the other side.
        EXPECT_EQ(right > 200, c.right) << right;
        EXPECT_EQ(left > 200, c.left) << left;
        if (!c.right) {
            EXPECT_LE(right * 10, left);
        }
        if (!c.left) {
            EXPECT_LE(left * 10, right);
        }
    }
}

TEST_F(SimScannerRenderer, LaserLinesAreAFewPixelsWideWhereThePlaneMeetsTheSurface) {
    const Image frame = simscanner::renderFrame(scene, simscanner::kRightLaser, 0, 0);
    const simscanner::LineLaser& laser = simscanner::laser(scene, simscanner::kRightLaser);
    std::vector<int> widths;
    // Image columns are heights above the turntable: in each, the line
    // crosses once (on the vase or on the turntable).
    for (int x = 0; x < frame.width; x += 4) {
        int run = 0;
        for (int y = 0; y < frame.height; ++y) {
            if (!isLaserRed(frame.pixel(x, y))) {
                continue;
            }
            ++run;
            // Each red pixel sees a point of the laser's plane on a surface:
            // the turntable (its top or its rim) or the vase, below its flat
            // top on the laser's side of the axis. (A pixel beside the line's
            // middle sees a point a little off the plane.)
            simscanner::Vec3 hit;
            float t;
            ASSERT_TRUE(simscanner::intersect(
                simscanner::pixelRay(scene.camera, float(x) + 0.5f, float(y) + 0.5f), laser.plane,
                hit, t));
            const float fromAxis = std::hypot(hit.x, hit.y);
            const bool onTurntable = hit.z < 1 && hit.z > -scene.turntableThickness - 1 &&
                                     fromAxis <= scene.turntableRadius + 1;
            const bool onVase = hit.z > -0.5f && hit.z < 110.5f && fromAxis < 45;
            EXPECT_TRUE(onTurntable || onVase) << hit.x << ", " << hit.y << ", " << hit.z;
            if (hit.z < 109) {
                EXPECT_GT(hit.x, 0);
                EXPECT_LT(hit.y, 0);
            }
        }
        if (run > 0) {
            widths.push_back(run);
        }
    }
    ASSERT_GT(widths.size(), 40u);
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    const int median = widths[widths.size() / 2];
    EXPECT_GE(median, 2);
    EXPECT_LE(median, 6);
}

TEST_F(SimScannerRenderer, TurningTheTurntableTurnsTheObjectOnly) {
    const Image still = simscanner::renderFrame(scene, simscanner::kBothLasers, 0, 0);
    const Image turned = simscanner::renderFrame(scene, simscanner::kBothLasers, 30, 0);
    EXPECT_GT(differingPixels(still, turned), 500u);
    // The empty turntable looks the same at every angle.
    const Scene empty = simscanner::makeScene(320, 240, simscanner::Mesh());
    EXPECT_EQ(differingPixels(simscanner::renderFrame(empty, 0, 0, 0),
                              simscanner::renderFrame(empty, 0, 30, 0)),
              0u);
}

TEST_F(SimScannerRenderer, ExposureScalesTheLightAndZeroIsAutomatic) {
    int x, y;
    at(scene, {0, -30, 50}, x, y);
    const auto seen = [&](float exposure) {
        return brightness(simscanner::renderFrame(scene, 0, 0, exposure), x, y);
    };
    const int automatic = seen(0);
    EXPECT_EQ(seen(0.5f), automatic);
    EXPECT_LT(seen(0.2f), automatic * 2 / 3);
    EXPECT_GT(seen(0.8f), automatic * 5 / 4);
}

TEST_F(SimScannerRenderer, ARendererReusedAcrossSizesDrawsWhatAFreshOneDraws) {
    simscanner::Renderer renderer;
    Image frame;
    const Scene small = simscanner::makeScene(160, 120, simscanner::sampleObject());
    renderer.render(scene, simscanner::kBothLasers, 10, 0, frame);
    renderer.render(small, simscanner::kRightLaser, 45, 0.7f, frame);
    const Image fresh = simscanner::renderFrame(small, simscanner::kRightLaser, 45, 0.7f);
    ASSERT_EQ(frame.width, 160);
    ASSERT_EQ(frame.height, 120);
    EXPECT_EQ(frame.rgb, fresh.rgb);
    renderer.render(scene, simscanner::kNoLaser, 0, 0, frame);
    EXPECT_EQ(frame.rgb, simscanner::renderFrame(scene, simscanner::kNoLaser, 0, 0).rgb);
}

}  // namespace
