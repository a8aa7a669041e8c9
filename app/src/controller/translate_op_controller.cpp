/*
 * Moves the live selection by the pointer's motion between two mouse events. A press sets both
 * ends of the record to the selection's centre; each move then projects two pointer positions,
 * filters their difference, applies it and emits the running record.
 */
#include "controller/translate_op_controller.h"

#include "model/finite.h"
#include "model/scene.h"

#include <viewkit/view_model.h>

#include <QGraphicsSceneMouseEvent>

using suite::isFinite;

TranslateOpController::TranslateOpController(Scene* scene, Vantrell::ViewModel* viewModel,
                                             QObject* parent)
    : TransformOpController(scene, viewModel, parent) {}

TranslateOpController::~TranslateOpController() = default;

QString TranslateOpController::operationName() const { return tr("Object move"); }

void TranslateOpController::mousePressEvent(QGraphicsSceneMouseEvent*) {
    const QVector3D center = scene()->selection().center();
    record_.start = center;
    record_.current = center;
}

void TranslateOpController::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    SceneSelection& selection = scene()->selection();
    const QVector3D center = selection.center();
    // Both points are projected against the same centre, read before the move, so their difference
    // holds pointer motion only.
    const QVector3D now = viewModel()->projectViewToObject(event->scenePos(), center);
    const QVector3D before = viewModel()->projectViewToObject(event->lastScenePos(), center);
    QVector3D step = now - before;
    if (event->modifiers() & Qt::ShiftModifier) {
        step.setX(0);
        step.setY(0);
    } else {
        step.setZ(0);
    }
    // A NaN or infinite step would stay in record_.current through every later sum, so it counts
    // as no motion.
    if (!isFinite(step)) step = QVector3D(0, 0, 0);
    selection.moveBy(step);
    record_.current += step;
    emit translation(record_);
    event->accept();
}
