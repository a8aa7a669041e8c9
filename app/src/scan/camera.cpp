/*
 * Owns the QCamera of the live picture and replaces it whenever a device is connected. A start
 * asked for before there is a device is kept as a flag, which connectToDevice carries out and
 * stop() clears. When the service reports a closed device, the camera is restarted only if it is
 * on that device and active. Listeners get qCameraChanged after a replacement or a drop and have
 * to fetch the object again.
 */
#include "scan/camera.h"

#include "scan/camera_devices.h"

#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/log.h>

#include <QCamera>
#include <QtPlugin>

#include <exception>
#include <string>

// The simulated scanner's camera back end is linked into the program with
// the camera.
Q_IMPORT_PLUGIN(SyntheticCameraPlugin)

namespace Scan {

class Camera::Private : public QObject {
public:
    explicit Private(Camera* owner) : owner(owner) {}

    void logAvailableDevices() {
        try {
            std::string text = "Available camera devices:";
            // The device list call is marked deprecated, so the warning is turned off around this
            // one call.
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            const QList<QByteArray> devices = QCamera::availableDevices();
            QT_WARNING_POP
            for (const QByteArray& name : devices) {
                text += "\n" + name.toStdString();
            }
            BRINDLEX_LOG_INFO << text << std::endl;
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    static void logCameraError(QCamera& camera) {
        if (camera.error() != QCamera::NoError) {
            BRINDLEX_LOG_ERROR << camera.errorString().toStdString() << std::endl;
        }
    }

    // The service has closed the device: a live picture on it takes it back.
    void cameraClosed(const std::string& devicePath) {
        // The local pointer keeps the camera alive through stop() and start(), even if a slot they
        // set off drops `current`.
        const std::shared_ptr<QCamera> camera = current;
        if (!camera) return;
        // The service reports a plain path while deviceName includes the moniker prefix, so the
        // prefix is added before comparing.
        if (CameraDevices::monikerPrefix() + QByteArray::fromStdString(devicePath) != deviceName) {
            return;
        }
        if (camera->state() != QCamera::ActiveState) return;
        // The camera still counts as active, and start() alone would change nothing, so it is
        // stopped first.
        camera->stop();
        camera->start();
    }

    Camera* owner;
    std::shared_ptr<QCamera> current;
    QByteArray deviceName;
    bool startPending = false;
};

Camera::Camera(brindlex::BrindlexQt& brindlex) : d(std::make_unique<Private>(this)) {
    connect(&brindlex, &brindlex::BrindlexQt::cameraClosed, d.get(), &Private::cameraClosed);
}

Camera::~Camera() = default;

std::shared_ptr<QCamera> Camera::qCamera() const { return d->current; }

void Camera::connectToDevice(const QByteArray& devicePath) {
    d->logAvailableDevices();
    d->deviceName = CameraDevices::deviceName(devicePath);
    BRINDLEX_LOG_INFO << "connecting to camera device: " << d->deviceName.toStdString()
                      << std::endl;
    d->current = std::make_shared<QCamera>(d->deviceName);
    // Sent before a pending start is carried out, so listeners can attach to the new object before
    // it runs.
    emit qCameraChanged();
    Private::logCameraError(*d->current);
    if (d->startPending) start();
}

void Camera::disconnectFromDevice() {
    d->deviceName.clear();
    // Dropped before the signal, so a listener that asks for qCamera() gets an empty pointer.
    d->current.reset();
    emit qCameraChanged();
}

void Camera::start() {
    const std::shared_ptr<QCamera> camera = d->current;
    if (!camera) {
        d->startPending = true;
        return;
    }
    d->startPending = false;
    if (camera->state() != QCamera::ActiveState) {
        BRINDLEX_LOG_INFO << "Starting camera" << std::endl;
        camera->start();
        Private::logCameraError(*camera);
    }
}

void Camera::stop() {
    d->startPending = false;
    // QCamera::stop() would leave the camera loaded, which can keep the device in use; unload()
    // gives its resources back.
    if (d->current) d->current->unload();
}

}  // namespace Scan
