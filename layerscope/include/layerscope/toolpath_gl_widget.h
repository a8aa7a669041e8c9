#pragma once

#include <QColor>
#include <QFileInfo>
#include <memory>
#include <vector>

#include "viewkit/bounding_box.h"
#include "viewkit/gl_widget.h"
#include "viewkit/ground.h"
#include "viewkit/material.h"

class QGLWidget;

namespace layerscope {

class PrintPreviewOverlay;
class ToolpathScene;

// Shows the toolpath of a G-code file over the printer's plate, layer by
// layer: what each extruder prints in its colour, the shown layer bright,
// the layers below it dimmed, travel hidden. The file is read on a thread of
// its own while the view shows how far it got. Drag to orbit, drag with
// Shift or the middle button to pan, turn the wheel to zoom.
class ToolpathGLWidget : public Vantrell::GLWidget {
    Q_OBJECT
public:
    // colors: for a printer of one extruder the first colour is the
    // extruder's; for two, the second is T0's (the right extruder) and the
    // third T1's (the left one). A missing colour falls back to the last
    // one given.
    ToolpathGLWidget(const QGLWidget& shareWidget, bool dualExtruder,
                     std::vector<Vantrell::Material> materials, std::vector<QColor> colors,
                     const Vantrell::BoundingBox& buildVolume,
                     Vantrell::Ground::PlatformShape shape, Vantrell::Ground::DrawFlags flags,
                     QWidget* parent = nullptr);
    ~ToolpathGLWidget() override;

    // Starts reading the file; a file being read is dropped.
    void setFile(const QFileInfo& file);
    QFileInfo file() const;

    PrintPreviewOverlay* overlayWidget() const;
    ToolpathScene* toolpathScene() const;

    bool isDualExtruder() const;
    const std::vector<Vantrell::Material>& materials() const;
    const Vantrell::BoundingBox& buildVolume() const;

    // The size the widget was last told it will be shown at.
    QSize sizeHint() const override;

    // The new size is taken as the size the widget will be shown at. Public,
    // so that an owner can tell the size before laying the widget out: a
    // resize event sent to the widget itself goes to its scroll area.
    void resizeEvent(QResizeEvent* event) override;

signals:
    // The file has been read and is shown, or could not be read.
    void fileLoaded();
    void fileFailed(const QString& error);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace layerscope
