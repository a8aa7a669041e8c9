#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

class QCamera;

namespace brindlex {
class BrindlexQt;
}

namespace Scan {

// The program's side of the scanner's camera, one per window: it opens the
// device the service names, starts and stops the live picture, and takes the
// device back when the service reports that it has closed it. The service
// needs the same device for calibration and scanning; steps free it first
// through CameraRelease.
class Camera : public QObject {
    Q_OBJECT
public:
    // Listens for the connection's cameraClosed.
    explicit Camera(brindlex::BrindlexQt& brindlex);
    ~Camera() override;

    // The current camera object; empty while no device is connected.
    std::shared_ptr<QCamera> qCamera() const;

signals:
    // The camera object was replaced or dropped.
    void qCameraChanged();

public slots:
    // Opens the device of that path (as the service gives it) in a new
    // camera object, and starts it when a start is pending.
    void connectToDevice(const QByteArray& devicePath);
    void disconnectFromDevice();
    // Starts the live picture; before a device is connected the start is
    // remembered and carried out on connection.
    void start();
    // Forgets a pending start and unloads the camera, so the device is free.
    void stop();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
