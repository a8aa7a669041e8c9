#pragma once

#include <QCamera>
#include <QObject>

#include <memory>

namespace Scan {

class Camera;

// Frees the scanner's camera for the service: stops the live picture and
// says released() once the device is no longer active. The camera object is
// kept; a step starts the picture again when its service job is done.
class CameraRelease : public QObject {
    Q_OBJECT
public:
    explicit CameraRelease(std::shared_ptr<Camera> camera);
    ~CameraRelease() override;

signals:
    void released();

public slots:
    // Stops the camera; released() follows at once when there is no camera
    // object or it stopped at once. A release while one runs is ignored.
    void release();
    void cameraStateChanged(QCamera::State state);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
