#pragma once

#include <QColor>
#include <QGraphicsScene>
#include <memory>

#include "viewkit/bounding_box.h"
#include "viewkit/ground.h"

class QGLWidget;

namespace Vantrell {
class ViewModel;
}

namespace layerscope {

class PrintPreviewOverlay;
class Toolpath;

// The scene of the toolpath view: draws the toolpath and the plate with
// OpenGL under the overlay, and turns mouse drags and the wheel into orbit,
// pan and zoom of its camera.
class ToolpathScene : public QGraphicsScene {
    Q_OBJECT
public:
    // The camera and the GL widget belong to the view and outlive the scene.
    ToolpathScene(Vantrell::ViewModel* viewModel, QGLWidget* glWidget,
                  const Vantrell::BoundingBox& buildVolume, Vantrell::Ground::PlatformShape shape,
                  Vantrell::Ground::DrawFlags flags, QObject* parent = nullptr);
    ~ToolpathScene() override;

    // The camera, whose orthoViewToggled switches between perspective and
    // orthographic views.
    Vantrell::ViewModel* viewModel() const;
    Vantrell::Ground& ground() const;
    PrintPreviewOverlay* overlay() const;

    // The colour of what T0 and what T1 print.
    void setExtruderColors(const QColor& first, const QColor& second);
    QColor extruderColor(int extruder) const;

    // Drawn from the next frame on; its lines are sent to the graphics card
    // once, in that frame.
    void setToolpath(std::shared_ptr<const Toolpath> toolpath);
    // Frees what the scene keeps on the graphics card; the view's context
    // must be current.
    void releaseGraphics();

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace layerscope
