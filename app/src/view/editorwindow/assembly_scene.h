#pragma once

#include <viewkit/bounding_box.h>
#include <viewkit/ground.h>

#include <QGraphicsScene>

#include <memory>

class DragView;
class Preferences;
class QGLWidget;
class Renderable;
class Scene;

namespace Vantrell {
class ViewModel;
}

// The graphics scene of the editor view. Its background pass draws the 3D
// picture with fixed-function OpenGL (sky box, the scene's parts, the build
// plate, extra renderables and the drag read-out); graphics items such as
// the overlay's panels are painted over it. Mouse and wheel events are
// offered to the items first and then re-emitted, accepted or not, for the
// editor's event handler.
//
// The draw switches of the graphics preferences are read once, when the
// scene is built.
class AssemblyScene : public QGraphicsScene {
    Q_OBJECT
public:
    // None of the pointers is owned. The GL widget is the view's viewport,
    // made current before drawing.
    AssemblyScene(Scene* scene, Vantrell::ViewModel* viewModel, QGLWidget* glWidget,
                  Preferences* preferences, const Vantrell::BoundingBox& buildVolume,
                  Vantrell::Ground::PlatformShape shape, Vantrell::Ground::DrawFlags flags,
                  QObject* parent);
    ~AssemblyScene() override;

    // Remembers the drag read-out (not owned) and puts its labels into this
    // scene.
    void setDragView(DragView* dragView);
    // Draws the renderable after the plate for as long as someone else keeps
    // it; the drawing order is the order of adding. Repaints at once.
    void addRenderable(const std::weak_ptr<Renderable>& renderable);

signals:
    void mousePressed(QGraphicsSceneMouseEvent* event);
    void mouseMoved(QGraphicsSceneMouseEvent* event);
    void mouseReleased(QGraphicsSceneMouseEvent* event);
    void wheelSpun(QGraphicsSceneWheelEvent* event);

public slots:
    // The plate jumps to the new build volume.
    void setMachineBounds(Vantrell::BoundingBox box);
    // The plate glides to the new build volume.
    void animateMachineBounds(Vantrell::BoundingBox box);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
