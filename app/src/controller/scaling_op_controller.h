#pragma once

#include "controller/transform_op_controller.h"

#include <viewkit/rescale.h>

// Scales the selection uniformly, keeping its bottom where it is, by the
// ratio of the pointer's distance from the selection centre to its distance
// at the first move of the drag (taken at the depth of the centre). Every
// step is absolute from the press. The first distance is taken from the
// first move away from the centre; a factor that is not a finite positive
// number is never applied.
class ScalingOpController : public TransformOpController {
    Q_OBJECT
public:
    ScalingOpController(Scene* scene, Vantrell::ViewModel* viewModel, QObject* parent);
    ~ScalingOpController() override;

    // "Object scaling"
    QString operationName() const override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

signals:
    void scale(Vantrell::Rescale rescale);

private:
    Vantrell::Rescale record_;
    double initialDistance_ = 0.0;
    bool haveInitialDistance_ = false;
};
