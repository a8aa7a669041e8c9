/*
 * Checks the geometry behind the ground as plain point lists, without a GL context. Most tests
 * pass a bounding box or a few sizes to one function and compare the result with numbers worked
 * out by hand; winding is judged by the sign of signedArea(). The turntable test also needs a view
 * model, because which edges form a cylinder's outline depends on where it is seen from.
 */
#include <gtest/gtest.h>

#include <QQuaternion>
#include <algorithm>
#include <cfloat>
#include <map>

#include "test_support.h"
#include "viewkit/gl_util.h"
#include "viewkit/plate_geometry.h"
#include "viewkit/view_model.h"

using Vantrell::BoundingBox;
namespace plate = Vantrell::plate;

namespace {

// The build volume the plate tests are drawn for.
const BoundingBox kBox(QVector3D(-142.5f, -74, 0), QVector3D(142.5f, 74, 150));

using viewkit_test::expectNear;

// Twice the signed area of a polygon in the xy plane: negative when it is
// wound clockwise seen from above.
double signedArea(const std::vector<QVector3D>& polygon) {
    double area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const QVector3D& a = polygon[i];
        // The modulo joins the last corner to the first, so callers need not repeat a corner.
        const QVector3D& b = polygon[(i + 1) % polygon.size()];
        // The square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2; the same corners in
        // reverse give -2.
        area += double(a.x()) * b.y() - double(b.x()) * a.y();
    }
    return area;
}

TEST(PlateGeometryTest, PlateMarginAndTabOfTheDefaultBox) {
    const plate::Outline o = plate::outline(kBox);
    EXPECT_FLOAT_EQ(o.height, -0.02f);
    EXPECT_EQ(o.inner[0], QVector3D(-142.5f, -74, -0.02f));
    EXPECT_EQ(o.inner[2], QVector3D(142.5f, 74, -0.02f));
    // The margin adds 9 units on each side: 142.5 + 9 = 151.5 and 74 + 9 = 83.
    EXPECT_EQ(o.outer[0], QVector3D(-151.5f, -83, -0.02f));
    EXPECT_EQ(o.outer[2], QVector3D(151.5f, 83, -0.02f));

    const std::vector<QVector3D> fan = plate::marginFan(o);
    // Nine points: the centre, four corners, three tab points and the repeated first corner.
    ASSERT_EQ(fan.size(), 9u);
    EXPECT_EQ(fan[0], QVector3D(0, 0, -0.02f));  // the world origin, not the box centre
    EXPECT_EQ(fan[1], fan[8]);                   // closed on the front right corner
    EXPECT_EQ(fan[1], QVector3D(151.5f, -83, -0.02f));
    // The tab: a small triangle pointing to -y in the middle of the front edge.
    EXPECT_EQ(fan[2], QVector3D(6, -83, -0.02f));
    EXPECT_EQ(fan[3], QVector3D(0, -89, -0.02f));
    EXPECT_EQ(fan[4], QVector3D(-6, -83, -0.02f));
    for (const QVector3D& p : fan) EXPECT_FLOAT_EQ(p.z(), -0.02f);
    // Clockwise seen from above, so the front faces point down.
    EXPECT_LT(signedArea(std::vector<QVector3D>(fan.begin() + 1, fan.end() - 1)), 0.0);

    const auto quad = plate::plateQuad(o);
    // The quad starts at the outline's last corner and ends at its first, opposite to the
    // outline's own direction.
    EXPECT_EQ(quad[0], o.inner[3]);
    EXPECT_EQ(quad[3], o.inner[0]);
    EXPECT_LT(signedArea(std::vector<QVector3D>(quad.begin(), quad.end())), 0.0);
}

TEST(PlateGeometryTest, LogoSitsOnTheFrontMargin) {
    // The given point is the middle of the logo's front edge: the 40 x 40 quad reaches 20 to each
    // side in x and from -83 back to -43 in y.
    const auto logo = plate::logoQuad(QPointF(0, -83), -0.02f);
    // Starting from the opposite extremes lets the first vertex set all four limits.
    float xmin = FLT_MAX, xmax = -FLT_MAX, ymin = FLT_MAX, ymax = -FLT_MAX;
    for (const auto& v : logo) {
        xmin = std::min(xmin, v.position.x());
        xmax = std::max(xmax, v.position.x());
        ymin = std::min(ymin, v.position.y());
        ymax = std::max(ymax, v.position.y());
        EXPECT_FLOAT_EQ(v.position.z(), -0.02f);
    }
    EXPECT_EQ(xmin, -20.0f);
    EXPECT_EQ(xmax, 20.0f);
    EXPECT_EQ(ymin, -83.0f);
    EXPECT_EQ(ymax, -43.0f);
    // The image's top edge lies towards the back of the plate.
    EXPECT_EQ(logo[0].position, QVector3D(-20, -43, -0.02f));
    EXPECT_EQ(logo[0].texCoord, QPointF(0, 1));
    EXPECT_EQ(logo[2].position, QVector3D(20, -83, -0.02f));
    EXPECT_EQ(logo[2].texCoord, QPointF(1, 0));
    // Wound clockwise like the plate: seen from above only.
    std::vector<QVector3D> corners;
    for (const auto& v : logo) corners.push_back(v.position);
    EXPECT_LT(signedArea(corners), 0.0);
}

TEST(PlateGeometryTest, FineGridCoversTheBoxFromTheAxes) {
    const auto lines = plate::fineGridLines(kBox, 2);
    // Counts the lines at each coordinate. Float keys are exact here, since the grid positions are
    // small even numbers.
    std::map<float, int> xs, ys;
    for (const auto& line : lines) {
        EXPECT_EQ(line.from.z(), 0.0f);
        if (line.from.x() == line.to.x()) {
            ++xs[line.from.x()];
            EXPECT_EQ(line.from.y(), -74.0f);
            EXPECT_EQ(line.to.y(), 74.0f);
        } else {
            ++ys[line.from.y()];
            EXPECT_EQ(line.from.x(), -142.5f);
            EXPECT_EQ(line.to.x(), 142.5f);
        }
    }
    // Each loop starts at 0 and walks outwards. In x, 0 to 142 in steps of 2 is 72 lines, twice
    // 144; in y, 0 to 72 is 37 lines, twice 74.
    EXPECT_EQ(lines.size(), 144u + 74u);
    EXPECT_EQ(xs.begin()->first, -142.0f);
    EXPECT_EQ(xs.rbegin()->first, 142.0f);
    EXPECT_EQ(ys.begin()->first, -72.0f);
    EXPECT_EQ(ys.rbegin()->first, 72.0f);
    EXPECT_EQ(xs[0.0f], 2);  // drawn by both loops
    EXPECT_EQ(ys[0.0f], 2);
    EXPECT_EQ(xs[2.0f], 1);

    // A default box has no extent, and not even the lines through the origin are produced.
    EXPECT_TRUE(plate::fineGridLines(BoundingBox(), 2).empty());
}

TEST(PlateGeometryTest, FineGridStopsAfterTheFirstLineBeyondItsReach) {
    const BoundingBox wide(QVector3D(-1e6f, -3, 0), QVector3D(1e6f, 3, 1));
    float xmin = 0, xmax = 0;
    for (const auto& line : plate::fineGridLines(wide, 2)) {
        // Keeps the lines parallel to y, which have a single x.
        if (line.from.x() != line.to.x()) continue;
        xmin = std::min(xmin, line.from.x());
        xmax = std::max(xmax, line.from.x());
    }
    // The reach ends the loops, not the box, which would otherwise ask for about 500000 lines in
    // each direction.
    EXPECT_EQ(xmax, 2502.0f);
    EXPECT_EQ(xmin, -2502.0f);
}

TEST(PlateGeometryTest, CoarseGridFadesOutwards) {
    const QColor colour(26, 26, 26, 128);
    const auto lines = plate::coarseGridLines(colour, 10, 25);
    // 25 rings of 8 lines each; line k of a ring is at index ring * 8 + k.
    ASSERT_EQ(lines.size(), 200u);
    // The values fit 128 * (25 - ring) / 25 cut to whole numbers: 122.88 gives 122 and 117.76
    // gives 117.
    const int alphas[] = {128, 122, 117};
    for (int ring = 0; ring < 3; ++ring) {
        for (int k = 0; k < 8; ++k) {
            const auto& line = lines[std::size_t(ring * 8 + k)];
            EXPECT_EQ(line.fromColor.alpha(), alphas[ring]) << ring;
            // The far end is fully transparent but keeps the colour, so the line fades out without
            // changing its hue.
            EXPECT_EQ(line.toColor.alpha(), 0);
            EXPECT_EQ(line.toColor.red(), line.fromColor.red());
        }
    }
    for (int ring = 1; ring < 25; ++ring) {
        EXPECT_LT(lines[std::size_t(ring * 8)].fromColor.alpha(),
                  lines[std::size_t(ring * 8 - 8)].fromColor.alpha());
    }
    // Ring 0 starts on the axes and ends 250 units out; the last ring is at 250.
    EXPECT_EQ(lines[0].from, QVector3D(10, 0, 0));
    EXPECT_EQ(lines[0].to, QVector3D(10, 250, 0));
    EXPECT_EQ(lines[1].from, QVector3D(0, 0, 0));
    EXPECT_EQ(lines[1].to, QVector3D(250, 0, 0));
    // Within a ring, some lines stand one step further out than others. Ring 0 has a line at x =
    // 10 and one at y = 0; the last ring, number 24, has a start at x = -250 and a line at y =
    // -240.
    EXPECT_EQ(lines[199].from, QVector3D(0, -240, 0));
    EXPECT_EQ(lines[199].to, QVector3D(-250, -240, 0));
    EXPECT_EQ(lines[198].from, QVector3D(-250, 0, 0));
}

TEST(PlateGeometryTest, CirclesDisksAndBoxEdges) {
    const auto circle = Vantrell::circlePointsXY(QVector3D(0, 0, 5), 1, 4);
    ASSERT_EQ(circle.size(), 4u);
    expectNear(circle[0], QVector3D(1, 0, 5));
    // Each point is a quarter turn clockwise seen from +z, and z comes from the centre.
    expectNear(circle[1], QVector3D(0, -1, 5));
    expectNear(circle[2], QVector3D(-1, 0, 5));
    expectNear(circle[3], QVector3D(0, 1, 5));
    EXPECT_TRUE(Vantrell::circlePointsXY(QVector3D(), 1, 0).empty());
    EXPECT_TRUE(Vantrell::circlePointsXY(QVector3D(), 1, -3).empty());

    const auto disk = Vantrell::diskPointsXY(20, 10, 64);
    // The centre, 64 rim points and the first rim point again to close the fan make 66.
    ASSERT_EQ(disk.size(), 66u);
    EXPECT_EQ(disk[0], QVector3D(0, 0, 0));
    expectNear(disk[1], QVector3D(20, 0, 0));
    expectNear(disk[65], disk[1]);
    // Index 17 is 16 steps past the first rim point, and 16 of 64 is a quarter turn.
    expectNear(disk[17], QVector3D(0, -10, 0));  // clockwise seen from +z
    EXPECT_TRUE(Vantrell::diskPointsXY(20, 10, 0).empty());

    const auto edges = Vantrell::boundingBoxEdges(kBox);
    ASSERT_EQ(edges.size(), 24u);
    std::map<int, int> byLength;
    // Two consecutive points form one edge, so 24 points are the 12 edges of the box.
    for (std::size_t i = 0; i < edges.size(); i += 2) {
        const QVector3D d = edges[i + 1] - edges[i];
        // An edge changes one coordinate; a diagonal would change two or three.
        const int changed = (d.x() != 0) + (d.y() != 0) + (d.z() != 0);
        EXPECT_EQ(changed, 1);
        ++byLength[int(d.length())];
    }
    // The box measures 2 * 142.5 = 285 by 2 * 74 = 148 by 150, with four parallel edges for each
    // length.
    EXPECT_EQ(byLength[285], 4);
    EXPECT_EQ(byLength[148], 4);
    EXPECT_EQ(byLength[150], 4);
}

TEST(PlateGeometryTest, ConvexHullDropsInnerAndCollinearPoints) {
    std::vector<plate::ProjectedPoint> points;
    int id = 0;
    // (2,0) and (0,2) lie on the sides of the square, (1,1) and (2,3) inside it; four corners
    // should remain.
    for (const QPointF p : {QPointF(0, 0), QPointF(2, 0), QPointF(4, 0), QPointF(4, 4),
                            QPointF(0, 4), QPointF(1, 1), QPointF(2, 3), QPointF(0, 2)}) {
        // The running number goes into the world point, so a hull corner can be traced to its
        // input: (4,0) is the third point and carries 2.
        points.push_back({p, QVector3D(float(id++), 0, 0), 0});
    }
    const auto hull = plate::convexHull(points);
    // Four corners plus the first one again, which closes the polygon.
    ASSERT_EQ(hull.size(), 5u);
    EXPECT_EQ(hull.front().screen, hull.back().screen);
    std::vector<QPointF> corners;
    for (std::size_t i = 0; i + 1 < hull.size(); ++i) corners.push_back(hull[i].screen);
    EXPECT_EQ(corners, (std::vector<QPointF>{{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    EXPECT_EQ(hull[1].world, QVector3D(2, 0, 0));  // the world point travels with it
}

TEST(PlateGeometryTest, CylinderOutlineOfTheTurntable) {
    const BoundingBox turntable(QVector3D(-100, -100, 0), QVector3D(100, 100, 180));
    const auto bottom = plate::cylinderBottomRing(turntable);
    const auto top = plate::cylinderTopRing(turntable);
    ASSERT_EQ(bottom.size(), 64u);
    ASSERT_EQ(top.size(), 64u);
    expectNear(bottom[0], QVector3D(100, 0, 0));
    expectNear(top[0], QVector3D(100, 0, 180));

    Vantrell::ViewModel view;
    view.setZoom(0.25);
    view.resize(800, 600);
    view.setRotation(QQuaternion::fromAxisAndAngle(1, 0, 0, -20) *
                     QQuaternion::fromAxisAndAngle(0, 0, 1, 168));
    const auto edges = plate::cylinderSilhouette(turntable, view);
    ASSERT_EQ(edges.size(), 2u);
    for (const auto& edge : edges) {
        // Each edge runs the full height between the rings; the absolute value leaves open which
        // end is the upper one.
        EXPECT_FLOAT_EQ(std::abs(edge.to.z() - edge.from.z()), 180.0f);
    }
    // One edge on each side of the view.
    const double left = view.worldToScreen(edges[0].from).x();
    const double right = view.worldToScreen(edges[1].from).x();
    // Two edges on the same side of the cylinder would have nearly the same screen x.
    EXPECT_GT(std::abs(left - right), 200.0);

    // An empty box gives a cylinder of no size.
    for (const QVector3D& p : plate::cylinderTopRing(BoundingBox())) {
        EXPECT_EQ(p, QVector3D(0, 0, 0));
    }
}

}  // namespace
