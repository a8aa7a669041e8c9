#pragma once

#include <brindlex/methods/velmarine_camera_device_path.h>

#include <QObject>
#include <QString>

namespace brindlex {
namespace methods {
namespace qt {

// The scanner camera's device path: pathReceived(path) or failed().
// Signals come on the connection's reader thread; receivers on the GUI
// thread get them queued. Call the inherited invoke to send.
class VelmarineCameraDevicePath : public QObject, public methods::velmarine_camera_device_path {
    Q_OBJECT
public:
    VelmarineCameraDevicePath();
    // Stops replies first, waiting for one being delivered on another thread.
    ~VelmarineCameraDevicePath() override;

signals:
    void pathReceived(QString path);
    void failed();

private:
    void handleResponse(const Json::Value& result) override;
    void handleErrorResponse(const Json::Value& message) override;
};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
