#pragma once

#include "client_connection.h"
#include "test_controls.h"

#include <standin/answer.h>

#include <json/value.h>

#include <memory>
#include <optional>
#include <string>

namespace standin {

class ServiceState;

// Answers the JSON-RPC documents a connection received: single messages and
// batches, service methods (as the simulated service, or as a test told it
// to) and test controls. Replies go back on the connection they came from,
// before the notifications the call caused.
class Dispatcher {
public:
    Dispatcher(ServiceState& state, ControlContext& controls);

    // One received document, on the connection's reader.
    void documentReceived(const std::shared_ptr<ClientConnection>& connection,
                          const std::string& text);

private:
    // Called with the service lock held.
    std::optional<Json::Value> handleMessage(const std::shared_ptr<ClientConnection>& connection,
                                             const Json::Value& message, bool inBatch);
    std::optional<Json::Value> handleControl(const std::string& method, const Json::Value& params,
                                             const Json::Value& id, bool isRequest);
    std::optional<Json::Value> respond(const std::string& method, const Json::Value& params,
                                       const Json::Value& id, bool isRequest, const Answer& answer);

    ServiceState& state_;
    ControlContext& controls_;
};

}  // namespace standin
