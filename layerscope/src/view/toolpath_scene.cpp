/*
 * Draws the toolpath and the build plate with OpenGL as the background of a graphics scene, with
 * the overlay as an item painted on top. The shown layer is kept in the overlay alone, and each
 * paint asks it for the current one. Changes of the view model, the plate, the layer, the colours
 * or the toolpath all end in update(), which leads to that paint. Mouse and wheel events go to the
 * scene's items first and then to the handler that works on the view model.
 */
#include "layerscope/toolpath_scene.h"

#include <GL/gl.h>

#include <QGLWidget>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "layerscope/print_preview_overlay.h"
#include "toolpath_renderer.h"
#include "viewkit/event_handler.h"
#include "viewkit/view_model.h"

namespace layerscope {

class ToolpathScene::Private {
public:
    Private(Vantrell::ViewModel* viewModel, QGLWidget* glWidget,
            const Vantrell::BoundingBox& buildVolume, Vantrell::Ground::PlatformShape shape,
            Vantrell::Ground::DrawFlags flags)
        : viewModel(viewModel),
          glWidget(glWidget),
          ground(glWidget, buildVolume, shape, flags),
          handler(viewModel),
          overlay(new PrintPreviewOverlay) {}

    Vantrell::ViewModel* viewModel;
    QGLWidget* glWidget;
    Vantrell::Ground ground;
    Vantrell::EventHandler handler;
    PrintPreviewOverlay* overlay;  // an item of the scene, which owns it
    ToolpathRenderer renderer;
    QColor colors[2] = {QColor(230, 90, 20), QColor(40, 110, 220)};
};

ToolpathScene::ToolpathScene(Vantrell::ViewModel* viewModel, QGLWidget* glWidget,
                             const Vantrell::BoundingBox& buildVolume,
                             Vantrell::Ground::PlatformShape shape,
                             Vantrell::Ground::DrawFlags flags, QObject* parent)
    : QGraphicsScene(parent),
      d(std::make_unique<Private>(viewModel, glWidget, buildVolume, shape, flags)) {
    addItem(d->overlay);
    // Set once by hand, since the signal connected next reports later changes only.
    d->overlay->setArea(sceneRect());
    connect(this, &QGraphicsScene::sceneRectChanged, d->overlay, &PrintPreviewOverlay::setArea);
    // Drops whatever arguments a signal has, so that update() takes its default and redraws the
    // whole scene.
    auto redraw = [this] { update(); };
    connect(viewModel, &Vantrell::ViewModel::updated, this, redraw);
    connect(&d->ground, &Vantrell::Ground::requestRedraw, this, redraw);
    connect(d->overlay, &PrintPreviewOverlay::currentLayerChanged, this, redraw);
}

ToolpathScene::~ToolpathScene() {
    // The overlay goes with the scene's items; the handler's controller
    // stops listening to the camera with it.
}

Vantrell::ViewModel* ToolpathScene::viewModel() const { return d->viewModel; }
Vantrell::Ground& ToolpathScene::ground() const { return d->ground; }
PrintPreviewOverlay* ToolpathScene::overlay() const { return d->overlay; }

void ToolpathScene::setExtruderColors(const QColor& first, const QColor& second) {
    d->colors[0] = first;
    d->colors[1] = second;
    update();
}

// Every number other than 1 gives the first extruder's colour.
QColor ToolpathScene::extruderColor(int extruder) const { return d->colors[extruder == 1 ? 1 : 0]; }

void ToolpathScene::setToolpath(std::shared_ptr<const Toolpath> toolpath) {
    d->renderer.setToolpath(std::move(toolpath));
    update();
}

// The caller must have made the GL context current.
void ToolpathScene::releaseGraphics() { d->renderer.release(); }

void ToolpathScene::drawBackground(QPainter* painter, const QRectF&) {
    // Raw GL calls may only stand between this and endNativePainting(), which lets the painter set
    // its own state up again.
    painter->beginNativePainting();
    const QRect viewport = d->viewModel->viewport();
    glViewport(0, 0, viewport.width(), viewport.height());
    // The renderer sets no matrices of its own, so the camera has to be in place before it draws.
    d->viewModel->setupView();
    // The toolpath first: the translucent plate, which writes no depth, then
    // covers it only where the plate lies in front, seen from below.
    d->renderer.draw(d->overlay->currentLayer(), d->colors);
    d->ground.renderGL(*d->viewModel);
    // Back to the state the painter draws the overlay in.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_SMOOTH);
    // Clearing the depth buffer obeys this mask as well, so leaving it off would carry old depths
    // into the next frame.
    glDepthMask(GL_TRUE);
    painter->endNativePainting();
}

// The base class goes first so that items can react, but the handler gets the event whether or not
// one of them took it.
void ToolpathScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mousePressEvent(event);
    d->handler.mousePress(event);
}

void ToolpathScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseMoveEvent(event);
    d->handler.mouseMove(event);
}

void ToolpathScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseReleaseEvent(event);
    d->handler.mouseRelease(event);
}

void ToolpathScene::wheelEvent(QGraphicsSceneWheelEvent* event) {
    QGraphicsScene::wheelEvent(event);
    d->handler.wheelSpin(event);
}

}  // namespace layerscope
