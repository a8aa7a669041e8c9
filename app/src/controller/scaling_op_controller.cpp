#include "controller/scaling_op_controller.h"

#include "model/scene.h"

#include <viewkit/view_model.h>

#include <QGraphicsSceneMouseEvent>

#include <cmath>

namespace {

// How far from the centre, on screen, the first move must be to set the
// scale's measure.
constexpr qreal kMinimalPixels = 1.0;

}  // namespace

ScalingOpController::ScalingOpController(Scene* scene, Vantrell::ViewModel* viewModel,
                                         QObject* parent)
    : TransformOpController(scene, viewModel, parent) {}

ScalingOpController::~ScalingOpController() = default;

QString ScalingOpController::operationName() const { return tr("Object scaling"); }

void ScalingOpController::mousePressEvent(QGraphicsSceneMouseEvent*) {
    SceneSelection& selection = scene()->selection();
    selection.saveTransforms();
    const QVector3D center = selection.center();
    record_.origin = center;
    record_.pointer = center;
    haveInitialDistance_ = false;
}

void ScalingOpController::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    const double depth = viewModel()->distanceFromScreen(record_.origin);
    record_.pointer = viewModel()->screenToWorldFlipped(event->scenePos(), depth);
    const double distance = double((record_.origin - record_.pointer).length());
    if (!haveInitialDistance_) {
        // A first move over the centre gives no scale to go by (only
        // rounding away from 0, which would blow the part up at the next
        // move): wait for one at least a pixel away from it.
        const QPointF offset =
            event->scenePos() - viewModel()->worldToScreenFlipped(record_.origin);
        if (offset.manhattanLength() < kMinimalPixels || !(distance > 0.0) ||
            !std::isfinite(distance)) {
            return;
        }
        initialDistance_ = distance;
        haveInitialDistance_ = true;
    }
    const double factor = distance / initialDistance_;
    if (!(factor > 0.0) || !std::isfinite(factor)) return;
    record_.factor = factor;

    SceneSelection& selection = scene()->selection();
    selection.restoreTransforms();
    const float f = float(factor);
    selection.scale(QVector3D(f, f, f), true);
    record_.center = selection.center();
    const Vantrell::BoundingBox box = selection.bounds();
    record_.size = QVector3D(float(box.width()), float(box.depth()), float(box.height()));
    emit scale(record_);
}
