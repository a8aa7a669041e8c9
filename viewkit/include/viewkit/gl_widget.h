#pragma once

#include <QGraphicsView>
#include <memory>

#include "viewkit/ground.h"

class QGLWidget;

namespace Vantrell {

class ViewModel;

// A 3D view: a graphics view whose viewport is an OpenGL widget sharing the
// context of the program's hidden GL widget. The scene rectangle follows the
// viewport, so scene coordinates are the viewport's pixels.
class GLWidget : public QGraphicsView {
public:
    GLWidget(const QGLWidget& shareWidget, Ground::PlatformShape shape, Ground::DrawFlags flags,
             QWidget* parent = nullptr);
    ~GLWidget() override;

    ViewModel& viewModel() const;
    QGLWidget& qglWidget() const;
    Ground::PlatformShape platformShape() const;
    Ground::DrawFlags groundFlags() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Vantrell
