#pragma once

#include "controller/transform_op_controller.h"

#include <viewkit/translation.h>

#include <memory>

// Moves the selection with the pointer at the depth of its centre: in the
// plate's plane, or with Shift held along the vertical only.
class TranslateOpController : public TransformOpController {
    Q_OBJECT
public:
    TranslateOpController(Scene* scene, Vantrell::ViewModel* viewModel, QObject* parent);
    ~TranslateOpController() override;

    // "Object move"
    QString operationName() const override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

signals:
    // After every step: the centre where the drag began and where it is now.
    void translation(Vantrell::Translation translation);

private:
    Vantrell::Translation record_;
};
