#pragma once

#include <brindlex/firmware_version.h>
#include <brindlex/methods/getmachineversions.h>

#include <QMetaType>
#include <QObject>

#include <set>

namespace brindlex {
namespace methods {
namespace qt {

using FirmwareVersionSet = std::set<FirmwareVersion>;

// The firmware versions offered for a machine: versionsReceived(versions), or
// failed(noConnection) where noConnection tells that the service could not
// reach the download site. Signals come on the connection's reader thread.
class GetMachineVersions : public QObject, public methods::getmachineversions {
    Q_OBJECT
public:
    GetMachineVersions();
    // Stops replies first, waiting for one being delivered on another thread.
    ~GetMachineVersions() override;

signals:
    void versionsReceived(brindlex::methods::qt::FirmwareVersionSet versions);
    void failed(bool noConnection);

private:
    void handleResponse(const Json::Value& result) override;
    void handleErrorResponse(const Json::Value& message) override;
};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex

Q_DECLARE_METATYPE(brindlex::methods::qt::FirmwareVersionSet)
