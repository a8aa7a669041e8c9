#pragma once

#include <brindlex/json_rpc_notification.h>

namespace brindlex {

class BrindlexPrivate;

// "port_detached": the "port_name" of the params goes to the client.
class PortDetachedMethod : public JsonRpcNotification {
public:
    explicit PortDetachedMethod(BrindlexPrivate* client);
    using JsonRpcNotification::invoke;
    void invoke(const Json::Value& params) override;

private:
    BrindlexPrivate* client_;
};

}  // namespace brindlex
