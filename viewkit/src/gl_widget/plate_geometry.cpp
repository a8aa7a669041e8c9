/*
 * Computes the vertices of the build platform: margin and plate, both grids, the logo and the
 * outline of a cylindrical build volume. Nothing here draws or keeps state; the results are plain
 * lists that Ground sends to OpenGL. The cylinder's side lines depend on the view: both rings are
 * projected to the screen, the convex hull of the projected points is taken, and hull edges
 * running from one ring to the other are returned in world coordinates.
 */
#include "viewkit/plate_geometry.h"

#include <algorithm>
#include <cmath>

#include "viewkit/gl_util.h"
#include "viewkit/view_model.h"

namespace Vantrell {
namespace plate {
namespace {

constexpr int kGridReach = 2500;
constexpr float kTabSize = 6.0f;
constexpr float kLogoHalfWidth = 20.0f;
constexpr float kLogoLength = 40.0f;
constexpr int kCylinderSegments = 64;

// Twice the signed area of the triangle o, a, b: positive for a left turn with y pointing up, 0
// for points on one line.
double cross(const QPointF& o, const QPointF& a, const QPointF& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

}  // namespace

Outline outline(const BoundingBox& box) {
    const float x0 = box.min().x(), y0 = box.min().y();
    const float x1 = box.max().x(), y1 = box.max().y();
    // The plate sits 0.02 below the box's floor, which puts it just under the grids at z = 0 when
    // the box starts there.
    const float h = float(double(box.min().z()) - 0.02);
    const float m = kMargin;
    return Outline{
        h,
        {QVector3D(x0, y0, h), QVector3D(x1, y0, h), QVector3D(x1, y1, h), QVector3D(x0, y1, h)},
        {QVector3D(x0 - m, y0 - m, h), QVector3D(x1 + m, y0 - m, h), QVector3D(x1 + m, y1 + m, h),
         QVector3D(x0 - m, y1 + m, h)}};
}

// Clockwise from above, as the culling in renderGL relies on. The fan turns around the world
// origin, and its first outer corner is repeated to close it. The front edge carries a triangular
// tab that sticks out 6 units and is 12 wide at its foot.
std::vector<QVector3D> marginFan(const Outline& o) {
    const float h = o.height;
    const QVector3D mid = (o.outer[0] + o.outer[1]) * 0.5f;
    return {QVector3D(0.0f, 0.0f, h),
            o.outer[1],
            QVector3D(mid.x() + kTabSize, mid.y(), h),
            QVector3D(mid.x(), mid.y() - kTabSize, h),
            QVector3D(mid.x() - kTabSize, mid.y(), h),
            o.outer[0],
            o.outer[3],
            o.outer[2],
            o.outer[1]};
}

std::array<QVector3D, 4> plateQuad(const Outline& o) {
    return {o.inner[3], o.inner[2], o.inner[1], o.inner[0]};
}

std::vector<Line> fineGridLines(const BoundingBox& box, int step) {
    std::vector<Line> lines;
    if (step <= 0) return lines;
    const double x0 = box.xmin(), y0 = box.ymin(), x1 = box.xmax(), y1 = box.ymax();
    const float fx0 = box.min().x(), fy0 = box.min().y();
    const float fx1 = box.max().x(), fy1 = box.max().y();
    auto xLine = [&](int x) {
        lines.push_back({QVector3D(float(x), fy0, 0.0f), QVector3D(float(x), fy1, 0.0f)});
    };
    auto yLine = [&](int y) {
        lines.push_back({QVector3D(fx0, float(y), 0.0f), QVector3D(fx1, float(y), 0.0f)});
    };
    // Lines lie on multiples of step counted from 0 both ways, none on the bounds' far side: x0 =
    // -5, x1 = 5 and step 2 give 0, 2, 4 and then 0, -2, -4. The first line past kGridReach ends
    // the loop, which limits the list for a huge box.
    for (int x = 0; x < x1; x += step) {
        xLine(x);
        if (x > kGridReach) break;
    }
    for (int x = 0; x > x0; x -= step) {
        xLine(x);
        if (-x > kGridReach) break;
    }
    for (int y = 0; y < y1; y += step) {
        yLine(y);
        if (y > kGridReach) break;
    }
    for (int y = 0; y > y0; y -= step) {
        yLine(y);
        if (-y > kGridReach) break;
    }
    return lines;
}

QColor coarseGridColor(const QColor& c, int i, int count) {
    // Red, green and blue are blended with themselves, so the fade is in the alpha: 128 becomes
    // 102 at i = 5 of 25 and 5 at i = 24.
    const double f = double(i) / double(count);
    auto blend = [f](int from, int to) { return int(from * (1.0 - f) + to * f); };
    return QColor(blend(c.red(), c.red()), blend(c.green(), c.green()), blend(c.blue(), c.blue()),
                  blend(c.alpha(), 0));
}

std::vector<ShadedLine> coarseGridLines(const QColor& color, int spacing, int count) {
    std::vector<ShadedLine> lines;
    if (count <= 0) return lines;
    lines.reserve(std::size_t(count) * 8);
    const float a = float(spacing);
    const float length = float(spacing) * float(count);
    for (int i = 0; i < count; ++i) {
        const float d = a * float(i);
        const QColor from = coarseGridColor(color, i, count);
        QColor to = from;
        to.setAlpha(0);
        auto add = [&](float fx, float fy, float tx, float ty) {
            lines.push_back({QVector3D(fx, fy, 0.0f), QVector3D(tx, ty, 0.0f), from, to});
        };
        // Each quadrant gets one upright and one level line, fading outwards from an axis. One of
        // the two is shifted by a, so at i = 0 each half axis is drawn once; drawn twice, its
        // blended colour would be stronger.
        add(a + d, 0, a + d, length);
        add(0, d, length, d);
        add(-d, 0, -d, length);
        add(0, a + d, -length, a + d);
        add(d, 0, d, -length);
        add(0, -d - a, length, -d - a);
        add(-d - a, 0, -d - a, -length);
        add(0, -d, -length, -d);
    }
    return lines;
}

std::array<TexturedVertex, 4> logoQuad(QPointF anchor, float height) {
    const float ax = float(anchor.x()), ay = float(anchor.y());
    return {TexturedVertex{QVector3D(ax - kLogoHalfWidth, ay + kLogoLength, height), {0, 1}},
            TexturedVertex{QVector3D(ax + kLogoHalfWidth, ay + kLogoLength, height), {1, 1}},
            TexturedVertex{QVector3D(ax + kLogoHalfWidth, ay, height), {1, 0}},
            TexturedVertex{QVector3D(ax - kLogoHalfWidth, ay, height), {0, 0}}};
}

std::vector<ProjectedPoint> convexHull(std::vector<ProjectedPoint> points) {
    std::stable_sort(points.begin(), points.end(),
                     [](const ProjectedPoint& a, const ProjectedPoint& b) {
                         if (a.screen.x() != b.screen.x()) return a.screen.x() < b.screen.x();
                         return a.screen.y() < b.screen.y();
                     });
    const std::size_t n = points.size();
    if (n < 3) {
        if (n > 0) points.push_back(points.front());
        return points;
    }
    std::vector<ProjectedPoint> hull(2 * n);
    std::size_t k = 0;
    // Lower chain, left to right: a point is dropped when the next one makes no left turn there,
    // which also removes points in the middle of a straight edge.
    for (std::size_t i = 0; i < n; ++i) {
        while (k >= 2 && cross(hull[k - 2].screen, hull[k - 1].screen, points[i].screen) <= 0) --k;
        hull[k++] = points[i];
    }
    // Upper chain, right to left. The limit in lower keeps the loop from popping the lower chain,
    // and the first i used is n - 2 because the rightmost point already ends that chain.
    for (std::size_t i = n - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2].screen, hull[k - 1].screen, points[i].screen) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k);  // the last point repeats the first
    return hull;
}

std::vector<QVector3D> cylinderBottomRing(const BoundingBox& box) {
    const float r = float(std::max(box.max().x() - box.min().x(), 0.0f) / 2.0f);
    return circlePointsXY(QVector3D(0, 0, 0), r, kCylinderSegments);
}

// The cylinder stands on z = 0 around the origin, wherever the box lies: a box 200 wide in x and
// 180 high gives radius 100 and a top at 180.
std::vector<QVector3D> cylinderTopRing(const BoundingBox& box) {
    const float r = float(std::max(box.max().x() - box.min().x(), 0.0f) / 2.0f);
    const float t = std::max(box.max().z() - box.min().z(), 0.0f);
    return circlePointsXY(QVector3D(0, 0, t), r, kCylinderSegments);
}

std::vector<Line> cylinderSilhouette(const BoundingBox& box, const ViewModel& view) {
    std::vector<ProjectedPoint> points;
    points.reserve(2 * kCylinderSegments);
    int ring = 0;
    for (const auto& ringPoints : {cylinderBottomRing(box), cylinderTopRing(box)}) {
        for (const QVector3D& p : ringPoints) points.push_back({view.worldToScreen(p), p, ring});
        ++ring;
    }
    const std::vector<ProjectedPoint> hull = convexHull(std::move(points));
    std::vector<Line> lines;
    // The hull is closed, so neighbouring pairs cover its last edge too. When one ring encloses
    // the other on the screen, no edge changes ring and the result is empty.
    for (std::size_t i = 1; i < hull.size(); ++i) {
        if (hull[i - 1].ring != hull[i].ring) lines.push_back({hull[i - 1].world, hull[i].world});
    }
    return lines;
}

}  // namespace plate
}  // namespace Vantrell
