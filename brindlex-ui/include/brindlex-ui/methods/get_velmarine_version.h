#pragma once

#include <brindlex/methods/get_velmarine_version.h>

#include <QObject>

namespace brindlex {
namespace methods {
namespace qt {

// The scanner's version: versionReceived(major, minor, patch) or failed().
// Signals come on the connection's reader thread; receivers on the GUI
// thread get them queued. Call the inherited invoke to send.
class GetVelmarineVersion : public QObject, public methods::get_velmarine_version {
    Q_OBJECT
public:
    GetVelmarineVersion();
    // Stops replies first, waiting for one being delivered on another thread.
    ~GetVelmarineVersion() override;

signals:
    void versionReceived(int major, int minor, int patch);
    void failed();

private:
    void handleResponse(const Json::Value& result) override;
    void handleErrorResponse(const Json::Value& message) override;
};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
