#pragma once

#include <QMediaService>

#include <memory>

namespace Scan {

// One synthetic camera: the controls a QCamera and its viewfinder ask for
// (camera state, device choice, frames to a video surface) over a source of
// frames drawn from the device's state file.
class SyntheticCameraService : public QMediaService {
    Q_OBJECT
public:
    SyntheticCameraService();
    ~SyntheticCameraService() override;

    QMediaControl* requestControl(const char* name) override;
    void releaseControl(QMediaControl* control) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
