#include <gtest/gtest.h>

#include <QTest>

#include "test_support.h"
#include "viewkit/ground.h"

using Vantrell::BoundingBox;
using Vantrell::Ground;

namespace {

const BoundingBox kSmall(QVector3D(-50, -50, 0), QVector3D(50, 50, 100));
const BoundingBox kLarge(QVector3D(-150, -75, 0), QVector3D(150, 75, 200));

TEST(GroundTest, FlagsCombineBitByBit) {
    EXPECT_EQ(int(Ground::MachineBounds | Ground::Logo), 0x09);
    EXPECT_EQ(int(Ground::CoarseGrid | Ground::MachineBounds | Ground::SmoothLines), 0x13);
    EXPECT_EQ(int(Ground::FineGrid), 0x04);
    EXPECT_EQ(int(Ground::Circle), 1);
}

TEST(GroundTest, SetMachineBoundsTakesTheBoxAtOnce) {
    viewkit_test::app();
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
    viewkit_test::app();
    Ground ground(nullptr, kSmall, Ground::Rectangle, Ground::MachineBounds);
    int redraws = 0;
    QObject::connect(&ground, &Ground::requestRedraw, [&redraws] { ++redraws; });

    ground.animateMachineBounds(kLarge);
    // Wait for the first steps only: the glide takes half a second.
    for (int i = 0; i < 100 && (ground.getMin() == kSmall.min() || redraws < 3); ++i) {
        QTest::qWait(5);
    }
    const QVector3D between = ground.getMin();
    EXPECT_LT(between.x(), -50.0f);
    EXPECT_GT(between.x(), -150.0f);
    EXPECT_GT(redraws, 2);

    // A second call glides on from the intermediate corners.
    ground.animateMachineBounds(kSmall);
    EXPECT_EQ(ground.getMin(), between);
    for (int i = 0; i < 100 && ground.machineBounds() != kSmall; ++i) QTest::qWait(20);
    EXPECT_EQ(ground.machineBounds(), kSmall);
}

}  // namespace
