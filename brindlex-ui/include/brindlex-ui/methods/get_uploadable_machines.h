#pragma once

#include <brindlex/methods/getuploadablemachines.h>

#include <QMetaType>
#include <QObject>

#include <set>
#include <string>

namespace brindlex {
namespace methods {
namespace qt {

using NameSet = std::set<std::string>;

// The machines firmware can be uploaded to: namesReceived(names) or failed().
// Signals come on the connection's reader thread.
class GetUploadableMachines : public QObject, public methods::getuploadablemachines {
    Q_OBJECT
public:
    GetUploadableMachines();
    // Stops replies first, waiting for one being delivered on another thread.
    ~GetUploadableMachines() override;

signals:
    void namesReceived(brindlex::methods::qt::NameSet names);
    void failed();

private:
    void handleResponse(const Json::Value& result) override;
    void handleErrorResponse(const Json::Value& message) override;
};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex

Q_DECLARE_METATYPE(brindlex::methods::qt::NameSet)
