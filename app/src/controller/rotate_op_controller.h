#pragma once

#include "controller/transform_op_controller.h"

#include <viewkit/rotation.h>

#include <QPointF>

// Turns the selection about the vertical through its centre, following the
// angle of the pointer on the plate. Every step is absolute from the press:
// the turn lies in [0, 360) degrees counter-clockwise seen from above, in
// steps of 15 degrees with Ctrl held.
class RotateOpController : public TransformOpController {
    Q_OBJECT
public:
    RotateOpController(Scene* scene, Vantrell::ViewModel* viewModel, QObject* parent);
    ~RotateOpController() override;

    // "Object rotation"
    QString operationName() const override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

signals:
    void rotation(Vantrell::Rotation rotation);

private:
    // The angle in degrees, [0, 360), of the plate point under the widget
    // point seen from the centre; 0 when the pointer's ray runs parallel to
    // the plate.
    double planeAngle(QPointF point, QVector3D center) const;

    Vantrell::Rotation record_;
};
