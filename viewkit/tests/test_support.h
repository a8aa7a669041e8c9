#pragma once

#include <gtest/gtest.h>
#include <QVector3D>

namespace viewkit_test {

// Each coordinate of `actual` within `tolerance` of `expected`.
inline void expectNear(const QVector3D& actual, const QVector3D& expected,
                       float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

}  // namespace viewkit_test
