#pragma once

#include <viewkit/rescale.h>
#include <viewkit/rotation.h>
#include <viewkit/translation.h>

#include <QObject>
#include <QString>

#include <memory>

class EditorEventHandler;
class QGraphicsScene;
class Scene;

namespace Vantrell {
class ViewModel;
}

// The read-out of a transform drag in the editor view: for a move, the
// three axis lines with arrow heads and the distance along each; for a turn,
// two spokes, an arc and the angle; for a scale, the edges of the new box, a
// line to the pointer and the box's width, depth and height. The lines are
// drawn in the editor's drawing pass, the numbers by three labels in the
// graphics scene placed next to them. Lengths on the screen stay about the
// same while the camera zooms.
//
// Its labels live as proxy widgets in the graphics scene it was added to:
// destroy the drag view before that scene.
class DragView : public QObject {
    Q_OBJECT
public:
    // Follows the handler's transform signals; none of the pointers is owned.
    DragView(Scene* scene, Vantrell::ViewModel* viewModel, EditorEventHandler* eventHandler,
             QObject* parent);
    DragView(Scene* scene, Vantrell::ViewModel& viewModel, EditorEventHandler* eventHandler,
             QObject* parent);
    ~DragView() override;

    // Puts the three labels into the scene.
    void addToScene(QGraphicsScene* scene);
    // Draws the lines of the running drag (nothing when none runs). Needs
    // the view's context current and its camera set up.
    void renderGL();

public slots:
    void newDrag();
    void moveDrag(Vantrell::Translation translation);
    void turnDrag(Vantrell::Rotation rotation);
    void scaleDrag(Vantrell::Rescale rescale);
    void endDrag();

private:
    class Private;
    std::unique_ptr<Private> d;
};

// "12.5mm": one decimal.
QString formatMillimetres(double millimetres);
// "45°": modulo 360, no decimals.
QString formatDegrees(float degrees);
