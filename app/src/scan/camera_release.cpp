#include "scan/camera_release.h"

#include "scan/camera.h"

#include <brindlex/log.h>

namespace Scan {

class CameraRelease::Private : public QObject {
public:
    explicit Private(std::shared_ptr<Camera> camera) : camera(std::move(camera)) {}

    std::shared_ptr<Camera> camera;
    // Held only while a release runs.
    std::shared_ptr<QCamera> qCamera;
    bool releasing = false;
};

CameraRelease::CameraRelease(std::shared_ptr<Camera> camera)
    : d(std::make_unique<Private>(std::move(camera))) {}

CameraRelease::~CameraRelease() = default;

void CameraRelease::release() {
    if (d->releasing) return;
    BRINDLEX_LOG_INFO << "Releasing camera" << std::endl;
    d->qCamera = d->camera->qCamera();
    if (!d->qCamera) {
        emit released();
        return;
    }
    connect(d->qCamera.get(), &QCamera::stateChanged, this, &CameraRelease::cameraStateChanged,
            Qt::UniqueConnection);
    d->releasing = true;
    d->qCamera->stop();
    if (d->qCamera) cameraStateChanged(d->qCamera->state());
}

void CameraRelease::cameraStateChanged(QCamera::State state) {
    if (!d->releasing || state == QCamera::ActiveState) return;
    BRINDLEX_LOG_INFO << "Camera released" << std::endl;
    d->releasing = false;
    // The camera may be the sender of this call: the last hold on it goes
    // after the signal is through.
    QMetaObject::invokeMethod(
        this, [held = std::move(d->qCamera)] {}, Qt::QueuedConnection);
    d->qCamera.reset();
    emit released();
}

}  // namespace Scan
