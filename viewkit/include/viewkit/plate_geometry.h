#pragma once

#include <QColor>
#include <QPointF>
#include <QVector3D>
#include <array>
#include <vector>

#include "viewkit/bounding_box.h"

namespace Vantrell {

class ViewModel;

// The shapes the build plate renderer draws, computed without OpenGL so they
// can be checked on their own. All lengths are millimetres.
namespace plate {

// Width of the dark margin around the plate.
constexpr float kMargin = 9.0f;

// The plate's corners just below the machine box: inner ones on the box,
// outer ones on the margin, both counter-clockwise from the front left
// (lowest x and y) seen from above.
struct Outline {
    float height;
    std::array<QVector3D, 4> inner;
    std::array<QVector3D, 4> outer;
};

struct Line {
    QVector3D from;
    QVector3D to;
};

// A line whose colour changes from one end to the other.
struct ShadedLine {
    QVector3D from;
    QVector3D to;
    QColor fromColor;
    QColor toColor;
};

struct TexturedVertex {
    QVector3D position;
    QPointF texCoord;
};

// A point of the cylinder outline projected on the screen.
struct ProjectedPoint {
    QPointF screen;
    QVector3D world;
    int ring;  // 0 bottom, 1 top
};

Outline outline(const BoundingBox& machineBox);

// The margin as one triangle fan around the world origin, with the tab on
// the middle of the front edge; wound clockwise seen from above.
std::vector<QVector3D> marginFan(const Outline& outline);

// The plate over the inner corners, wound clockwise seen from above.
std::array<QVector3D, 4> plateQuad(const Outline& outline);

// Lines every step units over the box in the plane z = 0, starting at the
// axes; each direction stops after the first line beyond 2500 units.
std::vector<Line> fineGridLines(const BoundingBox& machineBox, int step);

// count fading rings of lines every spacing units around the origin.
std::vector<ShadedLine> coarseGridLines(const QColor& color, int spacing, int count);

// The colour of ring i of count: color faded towards transparent by i / count.
QColor coarseGridColor(const QColor& color, int i, int count);

// The 40 x 40 logo quad whose front edge is centred on the anchor.
std::array<TexturedVertex, 4> logoQuad(QPointF anchor, float height);

// The convex hull of the points on the screen (monotone chain, collinear
// points dropped), closed by repeating its first point.
std::vector<ProjectedPoint> convexHull(std::vector<ProjectedPoint> points);

// Rings of the circular build volume's outline.
std::vector<QVector3D> cylinderBottomRing(const BoundingBox& machineBox);
std::vector<QVector3D> cylinderTopRing(const BoundingBox& machineBox);

// The two edges of the cylinder outline seen from the camera of the view.
std::vector<Line> cylinderSilhouette(const BoundingBox& machineBox, const ViewModel& view);

}  // namespace plate
}  // namespace Vantrell
