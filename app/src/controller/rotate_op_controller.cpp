/*
 * Turns the pointer's position into an angle on the plate and the selection by the difference from
 * the angle at the press. The press must come first: it saves the transforms and fills the record
 * with the centre and start angle that each move reads. A move hands the whole turn so far to the
 * selection, then emits the same record.
 */
#include "controller/rotate_op_controller.h"

#include "model/scene.h"

#include <viewkit/view_model.h>

#include <QGraphicsSceneMouseEvent>
#include <QQuaternion>

#include <cmath>
#include <optional>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kSnapDegrees = 15.0;

// Widened to double before multiplying, so the products of the floats are exact.
double dot(const QVector3D& a, const QVector3D& b) {
    return double(a.x()) * b.x() + double(a.y()) * b.y() + double(a.z()) * b.z();
}

// Where the line through p1 and p2 meets the plane through q with normal n;
// nothing when the line runs parallel to the plane (or lies in it).
std::optional<QVector3D> intersectLinePlane(const QVector3D& p1, const QVector3D& p2,
                                            const QVector3D& q, const QVector3D& n) {
    // The quotient is the position along the line, 0 at p1 and 1 at p2, and may lie beyond both:
    // from z 10 to z 5 with the plane at 0, -10 / -5 gives 2.
    const double den = dot(p2 - p1, n);
    if (den == 0.0) return std::nullopt;
    const double num = dot(q - p1, n);
    return p1 + float(num / den) * (p2 - p1);
}

}  // namespace

RotateOpController::RotateOpController(Scene* scene, Vantrell::ViewModel* viewModel,
                                       QObject* parent)
    : TransformOpController(scene, viewModel, parent) {}

RotateOpController::~RotateOpController() = default;

QString RotateOpController::operationName() const { return tr("Object rotation"); }

double RotateOpController::planeAngle(QPointF point, QVector3D center) const {
    // Two depths under the same point give the pointer's ray.
    const QVector3D near = viewModel()->screenToWorldFlipped(point, 0.25);
    const QVector3D far = viewModel()->screenToWorldFlipped(point, 0.75);
    const std::optional<QVector3D> onPlate =
        intersectLinePlane(near, far, QVector3D(0, 0, 0), QVector3D(0, 0, 1));
    if (!onPlate) return 0.0;
    const QVector3D v = (*onPlate - center).normalized();
    if (!std::isfinite(v.x()) || !std::isfinite(v.y())) return 0.0;
    // atan2 gives negative angles below the x axis: straight towards -y is -90 degrees and becomes
    // 270.
    double a = std::atan2(double(v.y()), double(v.x()));
    if (a < 0) a += kTwoPi;
    const double degrees = a * kDegreesPerRadian;
    // Rounding can land a hair's breadth below 0 on exactly 360.
    return degrees >= 360.0 ? 0.0 : degrees;
}

void RotateOpController::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    SceneSelection& selection = scene()->selection();
    selection.saveTransforms();
    QVector3D center = selection.center();
    center.setZ(0);
    record_.center = center;
    record_.axis = QVector3D(0, 0, 1);
    record_.startAngle = planeAngle(event->scenePos(), center);
    if (event->modifiers() & Qt::ControlModifier) {
        // Rounds down: 52 degrees becomes 45.
        record_.startAngle = std::floor(record_.startAngle / kSnapDegrees) * kSnapDegrees;
    }
    record_.angle = 0;
}

void RotateOpController::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    double angle = planeAngle(event->scenePos(), record_.center);
    if (event->modifiers() & Qt::ControlModifier) {
        // Snaps the turn, not the angle: from 52 to 83 is 31, cut to 30, so the angle becomes 82.
        angle = std::floor((angle - record_.startAngle) / kSnapDegrees) * kSnapDegrees +
                record_.startAngle;
    }
    // Crossing 0 keeps the turn positive: from 350 to 10 becomes 370, a turn of 20. The recorded
    // angle can therefore exceed 360.
    if (record_.startAngle > angle) angle += 360.0;
    record_.angle = angle;
    const QQuaternion turn =
        QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), float(angle - record_.startAngle));
    scene()->selection().rotate(turn);
    emit rotation(record_);
    event->accept();
}
