#pragma once

#include <QCameraControl>

#include <functional>
#include <memory>

namespace Scan {

class SyntheticFrameSource;

// The state of a synthetic camera: active while its frame source draws
// frames. Switching on reads the device's state file first; a file that
// cannot be read is the camera's error and the camera stays as it was.
class SyntheticCameraControl : public QCameraControl {
    Q_OBJECT
public:
    // statePath gives the state file of the device chosen at that moment.
    SyntheticCameraControl(SyntheticFrameSource& frames, std::function<QString()> statePath,
                           QObject* parent);
    ~SyntheticCameraControl() override;

    QCamera::State state() const override;
    void setState(QCamera::State state) override;
    QCamera::Status status() const override;
    QCamera::CaptureModes captureMode() const override;
    void setCaptureMode(QCamera::CaptureModes mode) override;
    bool isCaptureModeSupported(QCamera::CaptureModes mode) const override;
    bool canChangeProperty(PropertyChangeType changeType, QCamera::Status status) const override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
