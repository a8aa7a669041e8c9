/*
 * Draws line loops, box edges and filled disks in immediate mode from point lists that separate
 * functions compute without touching OpenGL. The drawing functions need a current context and use
 * the colour and line state the caller has set. Circle and disk points run clockwise seen from
 * positive z, because their angle counts down from a full turn.
 */
#include <cmath>

#include "gl_util/gl_headers.h"
#include "viewkit/gl_util.h"

namespace Vantrell {
namespace {

constexpr double kTwoPi = 6.283185307179586;

void sendVertices(const std::vector<QVector3D>& points) {
    for (const QVector3D& p : points) ::glVertex3f(p.x(), p.y(), p.z());
}

}  // namespace

// The leading :: reaches OpenGL's function; without it the lookup would stop at this overload,
// which takes no separate floats.
void glVertex3f(const QVector3D& p) { ::glVertex3f(p.x(), p.y(), p.z()); }

void glColor4f(const QColor& c) {
    ::glColor4f(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
}

void glDrawLineLoop(const std::vector<QVector3D>& points) {
    glBegin(GL_LINE_LOOP);
    sendVertices(points);
    glEnd();
}

void glDrawBoundingBox(const BoundingBox& box) {
    // GL_LINES reads points in pairs, the order in which boundingBoxEdges lists them.
    glBegin(GL_LINES);
    sendVertices(boundingBoxEdges(box));
    glEnd();
}

void glDrawDiskXY(float rx, float ry, int segments) {
    if (segments < 1) return;
    glBegin(GL_TRIANGLE_FAN);
    sendVertices(diskPointsXY(rx, ry, segments));
    glEnd();
}

std::vector<QVector3D> circlePointsXY(const QVector3D& centre, float radius, int count) {
    std::vector<QVector3D> points;
    if (count <= 0) return points;
    points.reserve(std::size_t(count));
    // Stops at 1 because angle 0 would repeat the first point. A count of 4 gives 360, 270, 180
    // and 90 degrees.
    for (int k = count; k >= 1; --k) {
        const float a = float(double(k) / double(count) * kTwoPi);
        points.emplace_back(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a),
                            centre.z());
    }
    return points;
}

std::vector<QVector3D> diskPointsXY(float rx, float ry, int segments) {
    std::vector<QVector3D> points;
    // With no segments the angle would be 0 / 0.
    if (segments < 1) return points;
    points.reserve(std::size_t(segments) + 2);
    points.emplace_back(0.0f, 0.0f, 0.0f);
    // Runs down to 0, unlike the circle: a fan does not close itself, so the first rim point is
    // repeated. Four segments give the centre and five rim points.
    for (int k = segments; k >= 0; --k) {
        const float a = float(double(k) / double(segments) * kTwoPi);
        points.emplace_back(rx * std::cos(a), ry * std::sin(a), 0.0f);
    }
    return points;
}

std::vector<QVector3D> boundingBoxEdges(const BoundingBox& box) {
    const QVector3D& lo = box.min();
    const QVector3D& hi = box.max();
    // Corners 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so corner i
    // lies below corner i + 4. The edge table relies on this.
    const QVector3D c[8] = {
        {lo.x(), lo.y(), lo.z()}, {hi.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), lo.z()},
        {lo.x(), hi.y(), lo.z()}, {lo.x(), lo.y(), hi.z()}, {hi.x(), lo.y(), hi.z()},
        {hi.x(), hi.y(), hi.z()}, {lo.x(), hi.y(), hi.z()},
    };
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::vector<QVector3D> points;
    points.reserve(24);
    for (const auto& edge : kEdges) {
        points.push_back(c[edge[0]]);
        points.push_back(c[edge[1]]);
    }
    return points;
}

}  // namespace Vantrell
