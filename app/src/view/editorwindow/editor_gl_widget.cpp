#include "view/editorwindow/editor_gl_widget.h"

#include "controller/editor_event_handler.h"
#include "model/editor_state.h"
#include "view/editorwindow/assembly_scene.h"
#include "model/scene.h"

#include <viewkit/view_model.h>

#include <QEvent>
#include <QGLWidget>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QResizeEvent>
#include <QWidget>

// The members are built in this order and go in the reverse one: the
// overlay (and with it its proxy in the graphics scene) before the graphics
// scene, the graphics scene before the handler and the scene it draws.
class EditorGLWidget::Private {
public:
    Private(EditorGLWidget* view, brindlex::BrindlexQt& connection, Preferences* preferences)
        : editorState(connection, preferences, nullptr),
          scene(&view->viewModel(), &editorState, nullptr),
          eventHandler(&scene, &view->viewModel(), nullptr),
          assemblyScene(&scene, &view->viewModel(), &view->qglWidget(), preferences,
                        editorState.buildVolume(), view->platformShape(), view->groundFlags(),
                        nullptr) {}

    EditorState editorState;
    Scene scene;
    EditorEventHandler eventHandler;
    AssemblyScene assemblyScene;
    QWidget overlayWidget;
};

EditorGLWidget::EditorGLWidget(brindlex::BrindlexQt& connection, Preferences* preferences,
                               const QGLWidget& shareWidget, Vantrell::Ground::PlatformShape shape,
                               Vantrell::Ground::DrawFlags flags, QWidget* parent)
    : Vantrell::GLWidget(shareWidget, shape, flags, parent),
      d(std::make_unique<Private>(this, connection, preferences)) {
    setScene(&d->assemblyScene);

    d->overlayWidget.setWindowOpacity(0.999);
    d->overlayWidget.setAttribute(Qt::WA_NoSystemBackground, true);
    d->overlayWidget.setContentsMargins(0, 0, 0, 0);

    EditorEventHandler* handler = &d->eventHandler;
    connect(&d->assemblyScene, &AssemblyScene::mousePressed, handler,
            &EditorEventHandler::mousePress);
    connect(&d->assemblyScene, &AssemblyScene::mouseMoved, handler, &EditorEventHandler::mouseMove);
    connect(&d->assemblyScene, &AssemblyScene::mouseReleased, handler,
            &EditorEventHandler::mouseRelease);
    connect(&d->assemblyScene, &AssemblyScene::wheelSpun, handler,
            &Vantrell::EventHandler::wheelSpin);
}

EditorGLWidget::~EditorGLWidget() = default;

AssemblyScene* EditorGLWidget::assemblyScene() const { return &d->assemblyScene; }
EditorEventHandler* EditorGLWidget::eventHandler() const { return &d->eventHandler; }
EditorState* EditorGLWidget::editorState() const { return &d->editorState; }
QWidget* EditorGLWidget::overlayWidget() const { return &d->overlayWidget; }
Scene* EditorGLWidget::scene() const { return &d->scene; }

void EditorGLWidget::resizeEvent(QResizeEvent* event) {
    // The graphics view's own handling would move the scene about; the scene
    // stays at the viewport's pixels, and the overlay covers the viewport.
    QWidget::resizeEvent(event);
    const QRect r = viewport()->rect();
    d->overlayWidget.setGeometry(r);
    viewModel().resize(r.width(), r.height());
    setSceneRect(QRectF(r));
}

bool EditorGLWidget::viewportEvent(QEvent* event) {
    const bool handled = Vantrell::GLWidget::viewportEvent(event);
    // The painter on the viewport has ended: the picture is on the screen.
    if (event->type() == QEvent::Paint) emit frameDrawn();
    return handled;
}
