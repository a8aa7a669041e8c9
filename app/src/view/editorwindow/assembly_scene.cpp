/*
 * Paints the 3D picture with raw OpenGL inside the background pass of a Qt graphics scene, so Qt
 * lays the scene's items over it afterwards. Update signals from the model, the camera, the plate
 * and the sky only schedule a paint; the drawing itself happens in drawBackground, between
 * beginNativePainting and endNativePainting. Mouse and wheel handlers let Qt deliver the event to
 * the items and then pass the same event on as a signal.
 */
#include "view/editorwindow/assembly_scene.h"

#include "core/preferences.h"
#include "model/scene.h"
#include "model/scene_node.h"
#include "view/editorwindow/drag_view.h"
#include "view/editorwindow/renderable.h"
#include "view/editorwindow/skybox.h"

#include <brindlex/log.h>
#include <viewkit/gl_util.h>
#include <viewkit/view_model.h>

#include <QGLWidget>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPaintEngine>
#include <QPainter>

#include <GL/gl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The GL strings can be missing on a broken context; they read as empty.
std::string glString(GLenum name) {
    const GLubyte* value = glGetString(name);
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
}

// The driver's identity goes into the log once per process, however many
// views there are.
void logGLInformationOnce() {
    static bool pending = true;
    if (!pending) {
        return;
    }
    pending = false;
    BRINDLEX_LOG_INFO << "GL_VENDOR=" << glString(GL_VENDOR)
                      << ", GL_RENDERER=" << glString(GL_RENDERER)
                      << ", GL_VERSION=" << glString(GL_VERSION) << std::endl;
}

}  // namespace

// Holds borrowed pointers next to the sky box and plate it owns. The graphics switches are a copy,
// so a later change in the preferences does not reach this scene.
class AssemblyScene::Private {
public:
    Private(Scene* scene, Vantrell::ViewModel* viewModel, QGLWidget* glWidget,
            Preferences* preferences, const Vantrell::BoundingBox& buildVolume,
            Vantrell::Ground::PlatformShape shape, Vantrell::Ground::DrawFlags flags)
        : scene(scene),
          viewModel(viewModel),
          glWidget(glWidget),
          skybox(glWidget, preferences),
          ground(glWidget, buildVolume, shape, flags),
          graphics(preferences->graphics()) {}

    // The lock keeps a renderable alive while it draws. Dead entries are dropped after the loop,
    // and the rest keep their order: of A, B, C with B gone, A and C stay. A render() must not add
    // renderables, because growing the vector would invalidate the running loop.
    void drawRenderables() {
        for (const std::weak_ptr<Renderable>& entry : renderables) {
            if (std::shared_ptr<Renderable> renderable = entry.lock()) {
                renderable->render();
            }
        }
        renderables.erase(
            std::remove_if(renderables.begin(), renderables.end(),
                           [](const std::weak_ptr<Renderable>& entry) { return entry.expired(); }),
            renderables.end());
    }

    Scene* scene;
    Vantrell::ViewModel* viewModel;
    DragView* dragView = nullptr;
    QGLWidget* glWidget;
    Skybox skybox;
    Vantrell::Ground ground;
    Preferences::Graphics graphics;
    std::vector<std::weak_ptr<Renderable>> renderables;
};

AssemblyScene::AssemblyScene(Scene* scene, Vantrell::ViewModel* viewModel, QGLWidget* glWidget,
                             Preferences* preferences, const Vantrell::BoundingBox& buildVolume,
                             Vantrell::Ground::PlatformShape shape,
                             Vantrell::Ground::DrawFlags flags, QObject* parent)
    : QGraphicsScene(parent),
      d(std::make_unique<Private>(scene, viewModel, glWidget, preferences, buildVolume, shape,
                                  flags)) {
    connect(scene, &Scene::updated, this, [this] { update(); });
    connect(viewModel, &Vantrell::ViewModel::updated, this, [this] { update(); });
    // Unlike update(), invalidate() also discards cached layers, so the background is really drawn
    // again and not taken from a cache.
    connect(&d->ground, &Vantrell::Ground::requestRedraw, this, [this] { invalidate(); });
    connect(&d->skybox, &Skybox::requestRedraw, this, [this] { invalidate(); });
}

// Defined here, where Private is complete, because the unique_ptr has to be able to delete it.
AssemblyScene::~AssemblyScene() = default;

void AssemblyScene::setDragView(DragView* dragView) {
    d->dragView = dragView;
    dragView->addToScene(this);
}

void AssemblyScene::addRenderable(const std::weak_ptr<Renderable>& renderable) {
    d->renderables.push_back(renderable);
    // A null rectangle stands for the whole scene.
    update(QRectF());
}

void AssemblyScene::setMachineBounds(Vantrell::BoundingBox box) { d->ground.setMachineBounds(box); }

void AssemblyScene::animateMachineBounds(Vantrell::BoundingBox box) {
    d->ground.animateMachineBounds(box);
}

void AssemblyScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // The base class runs first so that the event's accepted flag already tells listeners whether
    // an item took the press. The event lives only for this call, so listeners need a direct
    // connection.
    QGraphicsScene::mousePressEvent(event);
    emit mousePressed(event);
}

void AssemblyScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseMoveEvent(event);
    emit mouseMoved(event);
}

void AssemblyScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseReleaseEvent(event);
    emit mouseReleased(event);
}

void AssemblyScene::wheelEvent(QGraphicsSceneWheelEvent* event) {
    QGraphicsScene::wheelEvent(event);
    emit wheelSpun(event);
}

void AssemblyScene::drawBackground(QPainter* painter, const QRectF&) {
    VANTRELL_LOG_GL_ERRORS();
    // Uses the painter, so it has to come before native painting begins.
    QGraphicsScene::drawBackground(painter, sceneRect());
    VANTRELL_LOG_GL_ERRORS();

    // Raw GL calls reach the picture only if the painter itself works through OpenGL. Leaving
    // here, before beginNativePainting, keeps the begin and end calls paired.
    const QPaintEngine::Type engine = painter->paintEngine()->type();
    if (engine != QPaintEngine::OpenGL && engine != QPaintEngine::OpenGL2) {
        BRINDLEX_LOG_ERROR
            << "OpenGLScene: drawBackground needs a QGLWidget to be set as viewport on the "
               "graphics view"
            << std::endl;
        return;
    }

    d->glWidget->makeCurrent();
    // Needs the context made current just above, as glGetString has nothing to report without one.
    logGLInformationOnce();

    painter->beginNativePainting();
    VANTRELL_LOG_GL_ERRORS();

    d->viewModel->setupView();
    VANTRELL_LOG_GL_ERRORS();

    // The order is fixed: sky, parts, plate, then whatever was added.
    if (d->graphics.drawSkyBox) {
        d->skybox.renderGL();
    }
    if (d->graphics.drawMeshes) {
        d->scene->sceneRoot()->renderGL();
    }
    if (d->graphics.drawGround) {
        d->ground.renderGL(*d->viewModel);
    }
    // The graphics switches do not govern the added renderables or the drag read-out.
    d->drawRenderables();
    VANTRELL_LOG_GL_ERRORS();

    if (d->dragView) {
        d->dragView->renderGL();
    }

    // The items are painted over the picture, whatever its depth.
    glClear(GL_DEPTH_BUFFER_BIT);
    VANTRELL_LOG_GL_ERRORS();

    // Gives the GL state back to the painter, which must not be used between the begin and end
    // calls.
    painter->endNativePainting();
}
