#pragma once

#include <brindlex/methods/mesh_create.h>
#include <brindlex/velmarine/ids.h>

#include <QObject>

namespace brindlex {
namespace methods {
namespace qt {

// A new mesh of the service: meshIdReceived(id) or failed().
// Signals come on the connection's reader thread; receivers on the GUI
// thread get them queued. Call the inherited invoke to send.
class MeshCreate : public QObject, public methods::mesh_create {
    Q_OBJECT
public:
    MeshCreate();
    // Stops replies first, waiting for one being delivered on another thread.
    ~MeshCreate() override;

signals:
    void meshIdReceived(const brindlex::velmarine::MeshID& meshId);
    void failed();

private:
    void handleResponse(const Json::Value& result) override;
    void handleErrorResponse(const Json::Value& message) override;
};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
