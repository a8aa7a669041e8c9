/*
 * Turns mouse drags, the wheel and navigation commands into rotation, pan and zoom of the view
 * model. A navigation command sets a target and starts a property animation, which writes this
 * object's properties step by step; their setters limit or wrap the value and pass it on. Mouse
 * input stops the animations it would fight with and changes the view at once. Targets are kept
 * apart from the shown values so that repeated commands can build on each other during a glide.
 * The zoom shown is held by the view model alone.
 */
#include "viewkit/azimuth_zenith_controller.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPropertyAnimation>
#include <QQuaternion>
#include <algorithm>
#include <cmath>

#include "viewkit/view_model.h"

namespace Vantrell {
namespace {

constexpr int kAnimationMs = 500;
constexpr float kDegreesPerPixel = 0.5f;

// Uses floor so that negative angles wrap upwards too: -30 becomes 330.
float wrapDegrees(float a) { return a - std::floor(a / 360.0f) * 360.0f; }

// Called once the private part is in place: the animation reads the
// property when it is given its target.
void setupAnimation(QPropertyAnimation& animation, QObject* target, const char* property) {
    animation.setTargetObject(target);
    animation.setPropertyName(property);
    animation.setDuration(kAnimationMs);
}

// Runs the animation from the property's present value to the end value.
// A running animation is stopped first, so it starts again from where it is
// instead of keeping its old start value.
void animateTo(QPropertyAnimation& animation, const QVariant& end) {
    animation.stop();
    animation.setEndValue(end);
    animation.start();
}

void finish(QPropertyAnimation& animation) {
    if (animation.state() == QAbstractAnimation::Running) {
        // Jumping to the end makes the animation write its end value and stop.
        animation.setCurrentTime(animation.duration());
    }
}

}  // namespace

class AzimuthZenithController::Private {
public:
    explicit Private(ViewModel* viewModel)
        : viewModel(viewModel),
          targetZoom(float(viewModel->zoom())),
          projectionMode(viewModel->projectionMode()) {}

    // Not owned. It must not be null, since the constructor already reads it, and it must outlive
    // any input or animation step.
    ViewModel* viewModel;
    QPropertyAnimation azimuthAnimation;
    QPropertyAnimation zenithAnimation;
    QPropertyAnimation zoomAnimation;
    QPropertyAnimation translationAnimation;

    QVector3D defaultTranslation{0.0f, -15.0f, -40.0f};
    const QVector3D topTranslation{0.0f, 0.0f, 0.0f};
    float defaultAzimuth = 168.0f;
    float defaultZenith = -20.0f;
    const float minimumZoom = 0.15f;
    const float maximumZoom = 1.35f;
    const float zoomStep = 0.025f;
    float defaultZoom = 0.25f;

    // The shown values and the targets below repeat the defaults above, so the controller starts
    // in its home view with nothing to animate.
    float azimuth = 168.0f;
    float zenith = -20.0f;
    QVector3D translation{0.0f, -15.0f, -40.0f};

    float targetAzimuth = 168.0f;
    float targetZenith = -20.0f;
    float targetZoom;
    QVector3D targetTranslation{0.0f, -15.0f, -40.0f};
    // The mode last seen, by which viewModelUpdated tells a change of projection from other
    // updates.
    int projectionMode;

    float clampZoom(float z) const { return std::clamp(z, minimumZoom, maximumZoom); }

    QVector3D forward() const {
        return (viewModel->lookTarget() - viewModel->lookEye()).normalized();
    }
    QVector3D up() const { return viewModel->lookUp().normalized(); }
    // With the eye on positive y and z up this is the negative x direction.
    QVector3D right() const { return QVector3D::crossProduct(forward(), up()); }

    void updateRotation() {
        const QQuaternion qz = QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), azimuth);
        const QQuaternion qx = QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), zenith);
        // The azimuth turn acts first and the zenith tilt second, so the tilt is about the view's
        // horizontal axis at any azimuth. Swapping the factors would tilt about an axis that turns
        // with the scene.
        viewModel->setRotation(qx * qz);
    }

    void updateTranslation() {
        // The stored value is limited too, so a drag past the edge does not pile up and dragging
        // back responds at once.
        translation = QVector3D(std::clamp(translation.x(), -100.0f, 100.0f),
                                std::clamp(translation.y(), -50.0f, 50.0f),
                                std::clamp(translation.z(), -100.0f, 100.0f));
        viewModel->setTranslation(translation);
    }

    // The azimuth wraps while the target does not, so a target that has
    // drifted a turn or more away from the shown angle would spin the view
    // the long way round. It is brought back within one turn of it first.
    void animateAzimuth(float target) {
        // After a glide from 350 to 395 the azimuth shown is 35 but the target is still 395. The
        // next step asks for 440 and gets 35 + fmod(405, 360) = 80, a turn of 45 degrees.
        targetAzimuth = azimuth + std::fmod(target - azimuth, 360.0f);
        animateTo(azimuthAnimation, targetAzimuth);
    }

    // The home and fixed views name an angle, not a turn: they go the
    // shorter way to it.
    void turnToAzimuth(float angle) {
        // The remainder lies between -180 and 180. From 350 to 90 it is 100, so the target is 450,
        // which the setter wraps to 90.
        targetAzimuth = azimuth + std::remainder(angle - azimuth, 360.0f);
        animateTo(azimuthAnimation, targetAzimuth);
    }

    void animateZenith(float target) {
        targetZenith = target;
        animateTo(zenithAnimation, targetZenith);
    }

    void animateZoom(float target) {
        // Limiting the target keeps steps at the end of the range from adding up; the first step
        // back then shows at once.
        targetZoom = clampZoom(target);
        animateTo(zoomAnimation, targetZoom);
    }

    void adjustZoom(float delta) {
        // While no zoom animation runs the zoom shown is where the next step
        // starts; someone may have set it since the last animation ended.
        if (zoomAnimation.state() != QAbstractAnimation::Running) {
            targetZoom = float(viewModel->zoom());
        }
        // During a glide the step adds to the target: two quick steps in from 0.25 aim at 0.275
        // and then 0.3.
        animateZoom(targetZoom + delta);
    }

    void navResetPan(const QVector3D& t) {
        targetTranslation = t;
        animateTo(translationAnimation, targetTranslation);
    }

    void viewModelUpdated() {
        const int mode = viewModel->projectionMode();
        // Other updates end here, otherwise each would overwrite defaults given through the
        // setters. A change of mode replaces the azimuth, zenith and zoom defaults but does not
        // move the view; navHome uses them next.
        if (mode == projectionMode) return;
        projectionMode = mode;
        if (mode == ViewModel::Orthographic) {
            defaultAzimuth = 135.0f;
            defaultZenith = -45.0f;
        } else {
            defaultAzimuth = 168.0f;
            defaultZenith = -20.0f;
        }
        defaultZoom = 0.25f;
    }

    void mouseMovePanEvent(QGraphicsSceneMouseEvent* event) {
        // A running glide would overwrite the dragged position at its next step.
        translationAnimation.stop();
        // Both directions are measured in viewport heights, so panning is equally fast across and
        // down; the factor turns them into world units at the present zoom.
        const QPointF delta = (viewModel->normalizedScreenCoordinates(event->scenePos()) -
                               viewModel->normalizedScreenCoordinates(event->lastScenePos())) *
                              viewModel->zoomAdjustmentFactor();
        // Screen y grows downwards while up() points upwards, hence the minus.
        translation += float(delta.x()) * right() - float(delta.y()) * up();
        updateTranslation();
        event->accept();
    }
};

AzimuthZenithController::AzimuthZenithController(ViewModel* viewModel, QObject* parent)
    : InputController(parent), d(std::make_unique<Private>(viewModel)) {
    setupAnimation(d->azimuthAnimation, this, "azimuth");
    setupAnimation(d->zenithAnimation, this, "zenith");
    setupAnimation(d->zoomAnimation, this, "zoom");
    setupAnimation(d->translationAnimation, this, "translation");
    d->updateRotation();
    d->updateTranslation();
    viewModel->setZoom(d->clampZoom(d->defaultZoom));
    // Read back so that the target matches what the view model really holds.
    d->targetZoom = float(viewModel->zoom());
    // Connected after the starting values are set, so those do not come back through here. With
    // this object as context the connection ends with it.
    connect(viewModel, &ViewModel::updated, this, [this] { d->viewModelUpdated(); });
}

AzimuthZenithController::~AzimuthZenithController() {
    // The animations write the properties of this object: stop them before
    // the private part that holds them goes.
    d->azimuthAnimation.stop();
    d->zenithAnimation.stop();
    d->zoomAnimation.stop();
    d->translationAnimation.stop();
}

float AzimuthZenithController::azimuth() const { return d->azimuth; }
float AzimuthZenithController::zenith() const { return d->zenith; }
float AzimuthZenithController::zoom() const { return float(d->viewModel->zoom()); }
QVector3D AzimuthZenithController::translation() const { return d->translation; }

float AzimuthZenithController::targetAzimuth() const { return d->targetAzimuth; }
float AzimuthZenithController::targetZenith() const { return d->targetZenith; }
float AzimuthZenithController::targetZoom() const { return d->targetZoom; }
QVector3D AzimuthZenithController::targetTranslation() const { return d->targetTranslation; }

void AzimuthZenithController::setAzimuth(float a) {
    d->azimuth = wrapDegrees(a);
    d->updateRotation();
}

void AzimuthZenithController::setZenith(float z) {
    // The limit stops the view from tipping over past straight up or down.
    d->zenith = std::clamp(z, -90.0f, 90.0f);
    d->updateRotation();
}

// Leaves the target alone, because the zoom animation calls this at each step and adjustZoom still
// needs the final value.
void AzimuthZenithController::setZoom(float z) { d->viewModel->setZoom(d->clampZoom(z)); }

void AzimuthZenithController::setTranslation(const QVector3D& t) {
    d->translation = t;
    d->updateTranslation();
}

// The defaults are only stored; the view changes when a navigation command next uses them.
void AzimuthZenithController::setDefaultAzimuth(float a) { d->defaultAzimuth = a; }
void AzimuthZenithController::setDefaultZenith(float z) { d->defaultZenith = z; }
void AzimuthZenithController::setDefaultZoom(float z) { d->defaultZoom = z; }
void AzimuthZenithController::setDefaultTranslation(const QVector3D& t) {
    d->defaultTranslation = t;
}

void AzimuthZenithController::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if ((event->modifiers() & Qt::ShiftModifier) || (event->buttons() & Qt::MiddleButton)) {
        d->mouseMovePanEvent(event);
        return;
    }
    // Only the two angles are stopped; a pan or zoom glide goes on during the turn.
    d->azimuthAnimation.stop();
    d->zenithAnimation.stop();
    const QPointF delta = event->scenePos() - event->lastScenePos();
    // Half a degree per pixel: 100 pixels to the right add 50 degrees.
    d->azimuth = wrapDegrees(d->azimuth + float(delta.x()) * kDegreesPerPixel);
    d->updateRotation();
    d->zenith = std::clamp(d->zenith - float(delta.y()) * kDegreesPerPixel, -90.0f, 90.0f);
    d->updateRotation();
    // The next navigation step must start from the dragged angles, not from the target of an
    // interrupted glide.
    d->targetAzimuth = d->azimuth;
    d->targetZenith = d->zenith;
    event->accept();
}

void AzimuthZenithController::mousePressEvent(QGraphicsSceneMouseEvent*) {}
void AzimuthZenithController::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {}

void AzimuthZenithController::wheelEvent(QGraphicsSceneWheelEvent* event) {
    d->zoomAnimation.stop();
    // A usual wheel notch reports 120, which changes the zoom by 0.1, four times a navigation
    // step.
    const float zoom = d->clampZoom(float(d->viewModel->zoom()) + float(event->delta()) / 1200.0f);
    d->viewModel->setZoom(zoom);
    d->targetZoom = float(d->viewModel->zoom());
    event->accept();
}

void AzimuthZenithController::navUp() {
    d->navResetPan(d->defaultTranslation);
    d->animateZenith(d->targetZenith - 45.0f);
}

void AzimuthZenithController::navDown() {
    d->navResetPan(d->defaultTranslation);
    d->animateZenith(d->targetZenith + 45.0f);
}

void AzimuthZenithController::navLeft() {
    d->navResetPan(d->defaultTranslation);
    // Counts from the target, so two quick presses from 168 aim at 213 and then 258, wherever the
    // glide has got to.
    d->animateAzimuth(d->targetAzimuth + 45.0f);
}

void AzimuthZenithController::navRight() {
    d->navResetPan(d->defaultTranslation);
    d->animateAzimuth(d->targetAzimuth - 45.0f);
}

void AzimuthZenithController::navIn() { d->adjustZoom(d->zoomStep); }

void AzimuthZenithController::navOut() { d->adjustZoom(-d->zoomStep); }

void AzimuthZenithController::navHome() {
    d->navResetPan(d->defaultTranslation);
    d->turnToAzimuth(d->defaultAzimuth);
    d->animateZenith(d->defaultZenith);
    // The top, side and front views leave the zoom as it is.
    d->animateZoom(d->defaultZoom);
}

void AzimuthZenithController::navTop() {
    d->navResetPan(d->topTranslation);
    d->turnToAzimuth(180.0f);
    // At -90 the scene's z axis points at the eye, so the plate is seen from above.
    d->animateZenith(-90.0f);
}

void AzimuthZenithController::navSide() {
    d->navResetPan(d->defaultTranslation);
    d->turnToAzimuth(90.0f);
    d->animateZenith(0.0f);
}

void AzimuthZenithController::navFront() {
    d->navResetPan(d->defaultTranslation);
    d->turnToAzimuth(180.0f);
    d->animateZenith(0.0f);
}

void AzimuthZenithController::completeAnimation() {
    // The final values go through the property setters, so the view model holds the end view when
    // this returns.
    finish(d->azimuthAnimation);
    finish(d->zenithAnimation);
    finish(d->zoomAnimation);
    finish(d->translationAnimation);
}

}  // namespace Vantrell
