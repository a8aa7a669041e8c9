#include "viewkit/gl_widget.h"

#include <brindlex/log.h>
#include <QGLWidget>
#include <QResizeEvent>

#include "viewkit/gl_util.h"
#include "viewkit/view_model.h"

namespace Vantrell {

class GLWidget::Private {
public:
    Private(const QGLWidget& shareWidget, Ground::PlatformShape shape, Ground::DrawFlags flags)
        : viewport(new QGLWidget(nullptr, &shareWidget)), shape(shape), flags(flags) {
        logQGLFormat(viewport->format());
        BRINDLEX_LOG_INFO << "QGLWidget: isValid=" << (viewport->isValid() ? 1 : 0)
                          << ", isSharing=" << (viewport->isSharing() ? 1 : 0) << std::endl;
    }

    ViewModel viewModel;
    QGLWidget* viewport;  // handed to the view as its viewport, which then owns it
    Ground::PlatformShape shape;
    Ground::DrawFlags flags;
};

GLWidget::GLWidget(const QGLWidget& shareWidget, Ground::PlatformShape shape,
                   Ground::DrawFlags flags, QWidget* parent)
    : QGraphicsView(parent), d(std::make_unique<Private>(shareWidget, shape, flags)) {
    setAcceptDrops(false);
    // No frame either, so the viewport covers the whole widget.
    setFrameStyle(QFrame::NoFrame);
    setContentsMargins(0, 0, 0, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewport(d->viewport);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
}

GLWidget::~GLWidget() = default;

ViewModel& GLWidget::viewModel() const { return d->viewModel; }
QGLWidget& GLWidget::qglWidget() const { return *d->viewport; }
Ground::PlatformShape GLWidget::platformShape() const { return d->shape; }
Ground::DrawFlags GLWidget::groundFlags() const { return d->flags; }

void GLWidget::resizeEvent(QResizeEvent* event) {
    // The graphics view's own resize handling would move the scene around;
    // the scene is kept at the viewport's pixels instead.
    QWidget::resizeEvent(event);
    const QRect r = viewport()->rect();
    d->viewModel.resize(r.width(), r.height());
    setSceneRect(QRectF(r));
}

}  // namespace Vantrell
