/*
 * Holds the view of the scene and maps points between world and window. The eye stays fixed: zoom,
 * mode and window size feed the projection matrix, while the model's translation, rotation and
 * scale feed the model-view matrix. Setters bring the affected matrix up to date before they emit
 * updated, so listeners read current values. setupView loads these matrices into OpenGL at the
 * start of a frame, and the mapping methods use the same ones, so mapped points match what is
 * drawn.
 */
#include "viewkit/view_model.h"

#include <zaziv/transform.h>
#include <QVector4D>
#include <algorithm>
#include <cmath>

#include "gl_util/gl_headers.h"
#include "viewkit/geometry.h"
#include "viewkit/gl_util.h"

namespace Vantrell {
namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr float kNearPlane = 8.0f;
constexpr float kFarPlane = 8192.0f;

}  // namespace

class ViewModel::Private {
public:
    LibZaziv::Transform model;
    float zoom = 0.0f;
    float aspect = 1.0f;
    QRect viewport;
    QMatrix4x4 camera;  // look-at rotation times the move to the eye
    QMatrix4x4 modelView;
    QMatrix4x4 projection;
    QVector3D eye{0.0f, 300.0f, 0.0f};
    QVector3D target{0.0f, 0.0f, 0.0f};
    QVector3D up{0.0f, 0.0f, 1.0f};
    ProjectionMode mode = Perspective;

    // Inverses for the unprojection, computed on first use after a change:
    // the mappings run on every mouse move of a drag.
    mutable QMatrix4x4 inverseModelView;
    mutable QMatrix4x4 inverseProjection;
    mutable bool inverseModelViewValid = false;
    mutable bool inverseProjectionValid = false;

    // A viewport of no height or width is treated as one pixel, so neither
    // the projection nor the mappings divide by zero.
    float width() const { return float(std::max(viewport.width(), 1)); }
    float height() const { return float(std::max(viewport.height(), 1)); }

    void computeCamera() {
        // The rows of look are right, up and backward. s is not normalised, so they have unit
        // length only while up is perpendicular to the line of sight. The starting vectors give f
        // = (0, -1, 0), u = (0, 0, 1) and s = (-1, 0, 0): world -x points right on the screen.
        const QVector3D f = (target - eye).normalized();
        const QVector3D u = up.normalized();
        const QVector3D s = QVector3D::crossProduct(f, u);
        const QVector3D u2 = QVector3D::crossProduct(s, f);
        const QMatrix4x4 look(s.x(), s.y(), s.z(), 0.0f,     //
                              u2.x(), u2.y(), u2.z(), 0.0f,  //
                              -f.x(), -f.y(), -f.z(), 0.0f,  //
                              0.0f, 0.0f, 0.0f, 1.0f);
        QMatrix4x4 toEye;
        toEye.translate(-eye);
        camera = look * toEye;
    }

    void computeModelView() {
        modelView = camera * qmat4FromEigen(model.asAffine3f().matrix());
        inverseModelViewValid = false;
    }

    void computeProjection() {
        projection.setToIdentity();
        // c works out as the cotangent of z and is half the view's height at the near plane, so a
        // larger zoom shows less. It is positive for z between 0 and half pi. At zoom 0.1
        // perspective gets about 9.97 and orthographic, with z = 0.005, about 200. For small zooms
        // both modes show the same extent 160 units from the eye.
        const float z = mode == Perspective ? zoom : zoom / 20.0f;
        const float angle = float(double(z) - kHalfPi);
        const float c = float(-std::tan(double(angle)));
        if (mode == Perspective) {
            projection.frustum(-aspect * c, aspect * c, -c, c, kNearPlane, kFarPlane);
        } else {
            projection.ortho(-aspect * c, aspect * c, -c, c, kNearPlane, kFarPlane);
        }
        inverseProjectionValid = false;
    }

    // Normalised device coordinates of a world point.
    QVector3D project(const QVector3D& p) const {
        const QVector4D v = projection * (modelView * QVector4D(p, 1.0f));
        return v.toVector3DAffine();
    }

    QPointF toWindow(const QVector3D& ndc) const {
        // Window y grows upwards here, as in OpenGL: -1 maps to the viewport's top() and +1 to
        // that plus the height. The Flipped methods convert to and from a y that grows downwards.
        return QPointF(viewport.left() + width() * (ndc.x() * 0.5f + 0.5f),
                       viewport.top() + height() * (ndc.y() * 0.5f + 0.5f));
    }

    QVector3D unproject(float x, float y, float depth) const {
        if (!inverseProjectionValid) {
            inverseProjection = projection.inverted();
            inverseProjectionValid = true;
        }
        if (!inverseModelViewValid) {
            inverseModelView = modelView.inverted();
            inverseModelViewValid = true;
        }
        // Undoes toWindow: in an 800 by 600 viewport, (400, 300) at depth 0.5 becomes (0, 0, 0).
        // The division by w comes once, after both inverses.
        const QVector4D n((x - viewport.left()) / width() * 2.0f - 1.0f,
                          (y - viewport.top()) / height() * 2.0f - 1.0f, depth * 2.0f - 1.0f, 1.0f);
        return (inverseModelView * (inverseProjection * n)).toVector3DAffine();
    }

    // Its own inverse, so it serves both directions: with height 600, y = 100 gives 501, and 501
    // gives 100.
    float flipY(double y) const { return float(height() - y + 1.0); }
};

ViewModel::ViewModel(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {
    // The camera comes first because computeModelView multiplies it in.
    d->computeCamera();
    d->computeModelView();
    d->computeProjection();
}

ViewModel::~ViewModel() = default;

ViewModel::ProjectionMode ViewModel::projectionMode() const { return d->mode; }
double ViewModel::zoom() const { return d->zoom; }
float ViewModel::aspect() const { return d->aspect; }
QRect ViewModel::viewport() const { return d->viewport; }
QVector3D ViewModel::translation() const { return qvecFromEigen(d->model.translation); }
QQuaternion ViewModel::rotation() const { return qquatFromEigen(d->model.rotation); }
QVector3D ViewModel::scale() const { return qvecFromEigen(d->model.scale); }
const QMatrix4x4& ViewModel::modelView() const { return d->modelView; }
const QMatrix4x4& ViewModel::projection() const { return d->projection; }
const QVector3D& ViewModel::lookEye() const { return d->eye; }
const QVector3D& ViewModel::lookTarget() const { return d->target; }
const QVector3D& ViewModel::lookUp() const { return d->up; }

void ViewModel::setProjectionMode(ViewModel::ProjectionMode mode) {
    if (mode != d->mode) {
        d->mode = mode;
        d->computeProjection();
    }
    emit updated();
}

void ViewModel::orthoViewToggled() {
    d->mode = d->mode == Perspective ? Orthographic : Perspective;
    d->computeProjection();
    emit updated();
}

void ViewModel::setTranslation(const QVector3D& translation) {
    d->model.translation = qvecToEigen(translation);
    d->computeModelView();
    emit updated();
}

void ViewModel::setRotation(const QQuaternion& rotation) {
    d->model.rotation = qquatToEigen(rotation);
    d->computeModelView();
    emit updated();
}

void ViewModel::setScale(QVector3D scale) {
    d->model.scale = qvecToEigen(scale);
    d->computeModelView();
    emit updated();
}

void ViewModel::setZoom(double zoom) {
    d->zoom = float(zoom);
    d->computeProjection();
    emit updated();
}

void ViewModel::resize(int w, int h) {
    d->aspect = float(w) / float(std::max(h, 1));
    d->viewport = QRect(0, 0, w, h);
    d->computeProjection();
    emit updated();
}

double ViewModel::zoomAdjustmentFactor() const {
    // Proportional to the cotangent of zoom, like the extent in computeProjection: zoom 0.1 gives
    // about 738, zoom 0.2 about 365. At zoom 0 the result is infinite.
    return 1.0 / (std::tan(double(d->zoom)) * 0.0135);
}

void ViewModel::setupView() const {
    static const GLfloat kAmbient[] = {0.2f, 0.2f, 0.2f, 1.0f};
    static const GLfloat kDiffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
    static const GLfloat kLightPosition[] = {-215.0f, 300.0f, 70.0f, 1.0f};

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kDiffuse);

    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(d->projection.constData());

    // The light is placed under the camera alone so it stays put while the
    // scene turns.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixf(d->camera.constData());
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
    // OpenGL has already stored the light's transformed position, so loading the model's part now
    // does not move the light.
    glLoadMatrixf(d->modelView.constData());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With lighting on, glColor calls would not colour anything without GL_COLOR_MATERIAL, and a
    // scaled model would be lit wrongly without GL_NORMALIZE, as its normals change length.
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);

    glClearColor(0.8f, 0.8f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    VANTRELL_LOG_GL_ERRORS();
}

// 0 at the near plane and 1 at the far plane, the same depth that screenToWorld takes. In
// perspective it does not grow evenly with distance.
double ViewModel::distanceFromScreen(QVector3D p) const { return d->project(p).z() * 0.5f + 0.5f; }

QPointF ViewModel::worldToScreen(QVector3D p) const { return d->toWindow(d->project(p)); }

QPointF ViewModel::worldToScreenFlipped(QVector3D p) const {
    const QPointF s = worldToScreen(p);
    return QPointF(s.x(), d->flipY(s.y()));
}

QVector3D ViewModel::screenToWorld(QPointF s, double depth) const {
    return d->unproject(float(s.x()), float(s.y()), float(depth));
}

QVector3D ViewModel::screenToWorldFlipped(QPointF s, double depth) const {
    return d->unproject(float(s.x()), d->flipY(s.y()), float(depth));
}

QVector3D ViewModel::projectViewToObject(QPointF s, QVector3D p) const {
    // Reusing the depth of p gives the world point under s in the plane through p that is parallel
    // to the screen.
    return screenToWorldFlipped(s, distanceFromScreen(p));
}

QPointF ViewModel::normalizedScreenCoordinates(const QPointF& s) const {
    const double h = d->height();
    // Both axes are divided by the height, so a distance counts the same in x and y: in 800 by
    // 600, (800, 300) gives about (1.33, 0.5).
    return QPointF((s.x() - d->viewport.left()) / h, (s.y() - d->viewport.top()) / h);
}

}  // namespace Vantrell
