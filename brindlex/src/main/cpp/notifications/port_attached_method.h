#pragma once

#include <brindlex/json_rpc_notification.h>

namespace brindlex {

class BrindlexPrivate;

// "port_attached": the port object goes to the client.
class PortAttachedMethod : public JsonRpcNotification {
public:
    explicit PortAttachedMethod(BrindlexPrivate* client);
    using JsonRpcNotification::invoke;
    void invoke(const Json::Value& params) override;

private:
    BrindlexPrivate* client_;
};

}  // namespace brindlex
