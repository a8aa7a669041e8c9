/*
 * Checks the ground's state without drawing: its flag values, a direct change of the machine
 * bounds and an animated one. The grounds are built with a null widget and report changes through
 * requestRedraw, which a lambda counts. The animated test advances its own clock, so the corners
 * can be compared at exact times.
 */
#include <gtest/gtest.h>

#include "test_support.h"
#include "viewkit/ground.h"

#include <testsupport/qt/animation_clock.h>

#include <chrono>

using Vantrell::BoundingBox;
using Vantrell::Ground;

namespace {

const BoundingBox kSmall(QVector3D(-50, -50, 0), QVector3D(50, 50, 100));
const BoundingBox kLarge(QVector3D(-150, -75, 0), QVector3D(150, 75, 200));

TEST(GroundTest, FlagsCombineBitByBit) {
    EXPECT_EQ(int(Ground::MachineBounds | Ground::Logo), 0x09);
    // 0x13 is 0x10 + 0x02 + 0x01, one bit for each flag; two flags sharing a bit would give a
    // smaller sum.
    EXPECT_EQ(int(Ground::CoarseGrid | Ground::MachineBounds | Ground::SmoothLines), 0x13);
    EXPECT_EQ(int(Ground::FineGrid), 0x04);
    EXPECT_EQ(int(Ground::Circle), 1);
}

TEST(GroundTest, SetMachineBoundsTakesTheBoxAtOnce) {
    Ground ground(nullptr, kSmall, Ground::Rectangle, Ground::MachineBounds);
    int redraws = 0;
    QObject::connect(&ground, &Ground::requestRedraw, [&redraws] { ++redraws; });
    ground.setMachineBounds(kLarge);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(ground.machineBounds(), kLarge);
    EXPECT_EQ(ground.getMin(), kLarge.min());
    EXPECT_EQ(ground.property("max").value<QVector3D>(), kLarge.max());
}

TEST(GroundTest, AnimatedBoundsStartFromWhereTheCornersAre) {
    Ground ground(nullptr, kSmall, Ground::Rectangle, Ground::MachineBounds);
    int redraws = 0;
    QObject::connect(&ground, &Ground::requestRedraw, [&redraws] { ++redraws; });

    testsupport::qt::AnimationClock clock;
    ground.animateMachineBounds(kLarge);
    // The glide takes half a second and slows down at its end: after a fifth
    // of it the corners have gone 1 - 0.8^4 = 0.5904 of the way.
    clock.advance(std::chrono::milliseconds(100));
    const QVector3D between = ground.getMin();
    // In x the way is 100 units: -50 - 100 * 0.5904 = -109.04. In y it is 25: -50 - 25 * 0.5904 =
    // -64.76.
    viewkit_test::expectNear(between, QVector3D(-109.04f, -64.76f, 0), 1e-3f);
    EXPECT_GT(redraws, 0);

    // A second call glides on from the intermediate corners.
    ground.animateMachineBounds(kSmall);
    EXPECT_EQ(ground.getMin(), between);
    // 500 ms is a whole glide counted from the second call, so the corners land exactly on the
    // target.
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(ground.machineBounds(), kSmall);
}

}  // namespace
