/*
 * Checks BoundingBox and the helpers that carry vectors, quaternions, matrices and boxes between
 * Qt and Eigen. An empty box is stored as an inverted one, with FLT_MAX in min and -FLT_MAX in
 * max, and many of the cases ask that this state survives adding, transforming and converting. The
 * last tests edit a LibZaziv::Transform about a pivot and map points through its matrix to see
 * where they end up. Exact comparison is used where values are just copied, and expectNear where a
 * rotation brings in rounding.
 */
#include <gtest/gtest.h>

#include <zaziv/transform.h>
#include <QVariant>
#include <cfloat>
#include <cmath>

#include "test_support.h"
#include "viewkit/bounding_box.h"
#include "viewkit/geometry.h"

using Vantrell::BoundingBox;

namespace {

using viewkit_test::expectNear;

// Sets the corners one by one, because the two-point constructor would stretch the box to take in
// the origin.
BoundingBox box(QVector3D lo, QVector3D hi) {
    BoundingBox b;
    b.setMin(lo);
    b.setMax(hi);
    return b;
}

TEST(BoundingBoxTest, DefaultBoxIsEmptyWithZeroExtentsAndCentre) {
    const BoundingBox b;
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(b.min(), QVector3D(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(b.max(), QVector3D(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    // Centre and extents need a case of their own for an empty box: max - min on the stored
    // corners would overflow a float instead of giving 0.
    EXPECT_EQ(b.center(), QVector3D(0, 0, 0));
    EXPECT_EQ(b.bottomCenter(), QVector3D(0, 0, 0));
    EXPECT_EQ(b.width(), 0.0);
    EXPECT_EQ(b.depth(), 0.0);
    EXPECT_EQ(b.height(), 0.0);
}

// The constructor grows the box from the origin, so the corners (1, 2, 3) and (4, 5, 6) give a min
// of (0, 0, 0).
TEST(BoundingBoxTest, TwoPointConstructorAlwaysHoldsTheOrigin) {
    const BoundingBox b(QVector3D(1, 2, 3), QVector3D(4, 5, 6));
    EXPECT_EQ(b.min(), QVector3D(0, 0, 0));
    EXPECT_EQ(b.max(), QVector3D(4, 5, 6));
    EXPECT_FALSE(b.isEmpty());

    // The origin already lies within these corners, so they come through unchanged: the width is
    // 142.5 + 142.5 = 285.
    const BoundingBox volume(QVector3D(-142.5f, -74, 0), QVector3D(142.5f, 74, 150));
    EXPECT_EQ(volume.min(), QVector3D(-142.5f, -74, 0));
    EXPECT_DOUBLE_EQ(volume.width(), 285.0);
    EXPECT_DOUBLE_EQ(volume.depth(), 148.0);
    EXPECT_DOUBLE_EQ(volume.height(), 150.0);
    EXPECT_EQ(volume.center(), QVector3D(0, 0, 75));
    EXPECT_EQ(volume.bottomCenter(), QVector3D(0, 0, 0));
}

TEST(BoundingBoxTest, AddingBoxesAndPoints) {
    const BoundingBox real = box(QVector3D(1, 2, 3), QVector3D(4, 5, 6));

    BoundingBox b = real;
    // An empty box adds nothing, and in the other direction it takes on the box added to it,
    // because any ordinary coordinate is below FLT_MAX and above -FLT_MAX.
    b += BoundingBox();
    EXPECT_EQ(b, real);

    BoundingBox empty;
    empty += real;
    EXPECT_EQ(empty, real);

    // Each axis grows by itself: -1 lowers the x minimum, 10 raises the y maximum, and 4 lies
    // between 3 and 6 and changes nothing.
    b += QVector3D(-1, 10, 4);
    EXPECT_EQ(b.min(), QVector3D(-1, 2, 3));
    EXPECT_EQ(b.max(), QVector3D(4, 10, 6));

    // NaN leaves its axis alone instead of spoiling the box.
    b += QVector3D(std::nanf(""), 20, std::nanf(""));
    EXPECT_EQ(b.min(), QVector3D(-1, 2, 3));
    EXPECT_EQ(b.max(), QVector3D(4, 20, 6));
}

TEST(BoundingBoxTest, SettingTheEmptyCornersMakesItEmptyAgain) {
    BoundingBox b(QVector3D(1, 1, 1), QVector3D(2, 2, 2));
    EXPECT_FALSE(b.isEmpty());
    // One corner at its empty value is not enough; both have to be there before the box counts as
    // empty.
    b.setMin(QVector3D(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_FALSE(b.isEmpty());
    b.setMax(QVector3D(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    EXPECT_TRUE(b.isEmpty());
    // An inverted box is still a real one.
    EXPECT_FALSE(box(QVector3D(1, 1, 1), QVector3D(0, 0, 0)).isEmpty());
}

TEST(BoundingBoxTest, Contains) {
    const BoundingBox outer = box(QVector3D(0, 0, 0), QVector3D(10, 10, 10));
    // Touches the outer box at z = 10, so a shared face still counts as inside.
    const BoundingBox inner = box(QVector3D(1, 1, 1), QVector3D(9, 9, 10));
    const BoundingBox sticking = box(QVector3D(1, 1, 1), QVector3D(11, 9, 9));
    // An empty box lies inside every box tried here, itself included, but does not hold a real
    // one.
    const BoundingBox empty;

    EXPECT_TRUE(outer.contains(inner));
    EXPECT_FALSE(inner.contains(outer));
    EXPECT_FALSE(outer.contains(sticking));
    EXPECT_TRUE(outer.contains(outer));
    EXPECT_TRUE(outer.contains(empty));
    EXPECT_FALSE(empty.contains(outer));
    EXPECT_TRUE(empty.contains(empty));
}

TEST(BoundingBoxTest, TransformMapsAllEightCorners) {
    // The matrix sends every point to (5, 0, 0). Mapping the stored corners of an empty box would
    // make it a real box at that point, so emptiness has to be dealt with first.
    EXPECT_TRUE(BoundingBox()
                    .transform(QMatrix4x4(0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1))
                    .isEmpty());

    // (x, y, z) -> (x + y + z, 0, 0): only the far corner reaches 3.
    const QMatrix4x4 sum(1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    const BoundingBox unit = box(QVector3D(0, 0, 0), QVector3D(1, 1, 1));
    EXPECT_EQ(unit.transform(sum), box(QVector3D(0, 0, 0), QVector3D(3, 0, 0)));

    // A quarter turn about z takes (x, y) to (-y, x), so the x range 0 to 2 becomes the y range,
    // and the y range 0 to 1 becomes -1 to 0 in x. Min and max must be sorted again after mapping.
    QMatrix4x4 turn;
    turn.rotate(90, 0, 0, 1);
    const BoundingBox turned = box(QVector3D(0, 0, 0), QVector3D(2, 1, 1)).transform(turn);
    expectNear(turned.min(), QVector3D(-1, 0, 0));
    expectNear(turned.max(), QVector3D(0, 2, 1));
}

TEST(BoundingBoxTest, TravelsInAVariant) {
    const BoundingBox b(QVector3D(1, 2, 3), QVector3D(4, 5, 6));
    const QVariant v = QVariant::fromValue(b);
    EXPECT_EQ(v.value<BoundingBox>(), b);
    // The lookup by name works only for a type registered with Qt's meta-type system, and the
    // namespace is part of the name.
    EXPECT_NE(QMetaType::type("Vantrell::BoundingBox"), int(QMetaType::UnknownType));
}

// QQuaternion takes its scalar first, while Eigen's coeffs() puts it last, so copying the four
// floats in order would mix up the parts.
TEST(GeometryConversionTest, QuaternionsKeepTheirScalarAcrossOrders) {
    const Eigen::Quaternionf identity = Vantrell::qquatToEigen(QQuaternion(1, 0, 0, 0));
    EXPECT_EQ(identity.coeffs(), Eigen::Vector4f(0, 0, 0, 1));
    EXPECT_EQ(Vantrell::qquatFromEigen(identity), QQuaternion(1, 0, 0, 0));

    // Four different values make any swap visible. The length is not 1, so the exact round trip
    // also shows that nothing is normalised on the way.
    const QQuaternion q(0.5f, 0.1f, 0.2f, 0.3f);
    const Eigen::Quaternionf e = Vantrell::qquatToEigen(q);
    EXPECT_EQ(e.w(), 0.5f);
    EXPECT_EQ(e.x(), 0.1f);
    EXPECT_EQ(e.z(), 0.3f);
    EXPECT_EQ(Vantrell::qquatFromEigen(e), q);
}

TEST(GeometryConversionTest, VectorsMatricesAndBoxes) {
    EXPECT_EQ(Vantrell::qvecToEigen(QVector3D(1, 2, 3)), Eigen::Vector3f(1, 2, 3));
    EXPECT_EQ(Vantrell::qvecFromEigen(Eigen::Vector3f(4, 5, 6)), QVector3D(4, 5, 6));

    Eigen::Matrix4f m;
    // Gives every cell its own value: row 2, column 3 holds 23 and its mirror holds 32, so a
    // transposed copy would fail.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = float(10 * r + c);
    const QMatrix4x4 q = Vantrell::qmat4FromEigen(m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(q(r, c), m(r, c)) << r << "," << c;

    // Eigen's default box is empty as well and has to arrive as an empty BoundingBox.
    EXPECT_TRUE(Vantrell::bbFromEigen(Eigen::AlignedBox3f()).isEmpty());
    const BoundingBox b = Vantrell::bbFromEigen(
        Eigen::AlignedBox3f(Eigen::Vector3f(1, 2, 3), Eigen::Vector3f(4, 5, 6)));
    // The min stays at (1, 2, 3), so the conversion must not stretch the box to the origin.
    EXPECT_EQ(b, box(QVector3D(1, 2, 3), QVector3D(4, 5, 6)));
}

// Takes a point from the transform's own space to world space through its full affine matrix, so
// translation, rotation and scale all count.
QVector3D placed(const LibZaziv::Transform& t, const QVector3D& local) {
    return Vantrell::qmat4FromEigen(t.asAffine3f().matrix()).map(local);
}

TEST(GeometryConversionTest, EditsAboutAPivotKeepThePivotInPlace) {
    LibZaziv::Transform t;
    t.translation = Eigen::Vector3f(5, -3, 2);
    t.rotation = Eigen::Quaternionf(Eigen::AngleAxisf(0.3f, Eigen::Vector3f::UnitX()));
    t.scale = Eigen::Vector3f(2, 1, 0.5f);
    const QVector3D pivot(7, 1, -4);
    // Finds the local point that the original transform places on the pivot. After an edit the
    // same local point must land there again.
    const QVector3D localPivot =
        Vantrell::qmat4FromEigen(t.asAffine3f().matrix()).inverted().map(pivot);

    // A default QQuaternion is the identity, so neither call may change anything, even though the
    // pivot is far from the origin.
    LibZaziv::Transform unchanged = t;
    Vantrell::adjustRotation(&unchanged, QQuaternion(), pivot);
    Vantrell::adjustScale(&unchanged, QVector3D(1, 1, 1), pivot);
    EXPECT_TRUE(unchanged.translation.isApprox(t.translation, 1e-5f));
    EXPECT_TRUE(unchanged.rotation.isApprox(t.rotation, 1e-6f));
    EXPECT_TRUE(unchanged.scale.isApprox(t.scale, 1e-6f));

    LibZaziv::Transform turned = t;
    Vantrell::adjustRotation(&turned, QQuaternion::fromAxisAndAngle(0, 0, 1, 40), pivot);
    expectNear(placed(turned, localPivot), pivot);

    LibZaziv::Transform scaled = t;
    // The factors multiply the scale already there, axis by axis: (2, 1, 0.5) times (3, 0.5, 2) is
    // (6, 0.5, 1).
    Vantrell::adjustScale(&scaled, QVector3D(3, 0.5f, 2), pivot);
    expectNear(placed(scaled, localPivot), pivot);
    EXPECT_TRUE(scaled.scale.isApprox(Eigen::Vector3f(6, 0.5f, 1), 1e-6f));
}

TEST(GeometryConversionTest, TurnAboutAPivotMovesTheOriginAroundIt) {
    // A quarter turn about z around (10, 0, 0) carries the origin to (10, -10, 0).
    LibZaziv::Transform t;
    // Seen from the pivot the origin is at (-10, 0, 0). The turn takes that to (0, -10, 0), and
    // adding the pivot gives (10, -10, 0).
    Vantrell::adjustRotation(&t, QQuaternion::fromAxisAndAngle(0, 0, 1, 90), QVector3D(10, 0, 0));
    expectNear(Vantrell::qvecFromEigen(t.translation), QVector3D(10, -10, 0));
    // The turn comes after the rotation already there.
    Vantrell::adjustRotation(&t, QQuaternion::fromAxisAndAngle(1, 0, 0, 90), QVector3D(0, 0, 0));
    // Subtracting the placed origin leaves just the direction of the local x axis. The first turn
    // takes it to y and the second takes y to z; in the opposite order it would end up along y.
    expectNear(placed(t, QVector3D(1, 0, 0)) - placed(t, QVector3D(0, 0, 0)), QVector3D(0, 0, 1));
}

}  // namespace
