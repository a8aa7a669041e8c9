#pragma once

#include <brindlex/machine_name.h>
#include <brindlex/methods/connect_to_port.h>

#include <QObject>

namespace brindlex {
namespace methods {
namespace qt {

// Connects the machine on a port: connected(name) with the machine's key, or failed().
// Signals come on the connection's reader thread; receivers on the GUI
// thread get them queued. Call the inherited invoke to send.
class ConnectToPort : public QObject, public methods::connect_to_port {
    Q_OBJECT
public:
    ConnectToPort();
    // Stops replies first, waiting for one being delivered on another thread.
    ~ConnectToPort() override;

signals:
    void connected(brindlex::MachineName name);
    void failed();

private:
    void handleResponse(const Json::Value& result) override;
    void handleErrorResponse(const Json::Value& message) override;
};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
