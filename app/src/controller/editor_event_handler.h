#pragma once

#include <viewkit/event_handler.h>
#include <viewkit/rescale.h>
#include <viewkit/rotation.h>
#include <viewkit/translation.h>

#include <QString>

#include <memory>

class Scene;

namespace Vantrell {
class InputController;
class ViewModel;
}  // namespace Vantrell

// Turns the editor view's mouse events into camera moves, selection changes
// and object transforms. The mode says what a left-button gesture does; the
// middle and right buttons always move the camera. Each press goes to the
// selection controller first, then to the controller the gesture chose; a
// gesture becomes a drag once the pointer has moved more than 3 pixels
// (Manhattan) from the press. While no drag runs, the part under the pointer
// is hovered.
//
// A transform drag is announced by startTransform(name) once, a move, turn
// or scale signal per step and finishTransform() once; the scene records the
// drag as one undo step on these. While any drag runs the scene refuses
// undo, redo, cancel and delete (Scene::setDragInProgress).
//
// Events that an item of the view already accepted (an on-canvas panel) are
// left alone.
class EditorEventHandler : public Vantrell::EventHandler {
    Q_OBJECT
public:
    enum TransformMode { CameraMode = 0, TranslateMode = 1, RotateMode = 2, ScaleMode = 3 };
    Q_ENUM(TransformMode)

    EditorEventHandler(Scene* scene, Vantrell::ViewModel* viewModel, QObject* parent);
    ~EditorEventHandler() override;

    TransformMode mode() const;
    // The controller of the current or last gesture.
    Vantrell::InputController* activeController() const;

signals:
    void startTransform(QString operationName);
    void moveTransform(Vantrell::Translation translation);
    void turnTransform(Vantrell::Rotation rotation);
    void scaleTransform(Vantrell::Rescale rescale);
    void finishTransform();

public slots:
    void mousePress(QGraphicsSceneMouseEvent* event) override;
    void mouseMove(QGraphicsSceneMouseEvent* event) override;
    void mouseRelease(QGraphicsSceneMouseEvent* event) override;
    // A gesture in progress keeps its controller.
    void switchToCameraMode();
    void switchToTranslateMode();
    void switchToRotateMode();
    void switchToScaleMode();

private:
    // Starts or ends a drag, and tells the scene.
    void enterDrag(bool dragging);

    class Private;
    std::unique_ptr<Private> d;
};
