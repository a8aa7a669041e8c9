/*
 * Camera state requests become starts and stops of the frame source, and the outcome is signalled
 * to Qt. setState() asks for the chosen device's state file, tries to read it, and only then
 * starts drawing and records the new state. Errors the source reports later are passed on as
 * camera errors but leave the state alone, so an active camera stays active and its picture can
 * come back.
 */
#include "scan/synthetic_camera_control.h"

#include "scan/synthetic_frame_source.h"

#include <simscanner/scene_state.h>

#include <exception>
#include <stdexcept>

namespace Scan {

class SyntheticCameraControl::Private {
public:
    Private(SyntheticFrameSource& frames, std::function<QString()> statePath)
        : frames(frames), statePath(std::move(statePath)) {}

    SyntheticFrameSource& frames;
    // Called on each switch to active, so a device chosen while the camera runs takes effect only
    // at the next activation.
    std::function<QString()> statePath;
    QCamera::State state = QCamera::UnloadedState;
    QCamera::Status status = QCamera::UnloadedStatus;
    QCamera::CaptureModes captureMode = QCamera::CaptureViewfinder;
};

SyntheticCameraControl::SyntheticCameraControl(SyntheticFrameSource& frames,
                                               std::function<QString()> statePath, QObject* parent)
    : QCameraControl(parent), d(std::make_unique<Private>(frames, std::move(statePath))) {
    connect(&frames, &SyntheticFrameSource::failed, this,
            [this](const QString& message) { emit error(QCamera::CameraError, message); });
}

SyntheticCameraControl::~SyntheticCameraControl() = default;

QCamera::State SyntheticCameraControl::state() const { return d->state; }

// Loaded and unloaded both stop the drawing; they differ only in the state and status reported.
void SyntheticCameraControl::setState(QCamera::State state) {
    if (state == d->state) return;
    if (state == QCamera::ActiveState) {
        const QString path = d->statePath();
        try {
            if (path.isEmpty()) throw std::runtime_error("No simulated scanner camera chosen");
            // The result is dropped: this read only proves the file readable before anything
            // starts, since the frame source reads it again on its own thread.
            simscanner::SceneState::read(path.toStdString());
        } catch (const std::exception& e) {
            emit error(QCamera::CameraError, QString::fromStdString(e.what()));
            return;
        }
        d->frames.start(path);
    } else {
        d->frames.stop();
    }
    d->state = state;
    // State and status are both stored before either signal goes out, so a slot that queries the
    // camera sees a matching pair.
    d->status = state == QCamera::ActiveState   ? QCamera::ActiveStatus
                : state == QCamera::LoadedState ? QCamera::LoadedStatus
                                                : QCamera::UnloadedStatus;
    emit stateChanged(d->state);
    emit statusChanged(d->status);
}

QCamera::Status SyntheticCameraControl::status() const { return d->status; }

QCamera::CaptureModes SyntheticCameraControl::captureMode() const { return d->captureMode; }

void SyntheticCameraControl::setCaptureMode(QCamera::CaptureModes mode) {
    if (!isCaptureModeSupported(mode) || mode == d->captureMode) return;
    d->captureMode = mode;
    emit captureModeChanged(mode);
}

bool SyntheticCameraControl::isCaptureModeSupported(QCamera::CaptureModes mode) const {
    // Compares the whole flag set, so viewfinder combined with still or video capture is refused.
    return mode == QCamera::CaptureViewfinder;
}

bool SyntheticCameraControl::canChangeProperty(PropertyChangeType, QCamera::Status) const {
    return true;
}

}  // namespace Scan
