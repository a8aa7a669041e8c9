#pragma once

#include <brindlex/json_rpc_notification.h>

namespace brindlex {

class BrindlexPrivate;

// "printerremoved": the printer object goes to the client, whose state decides the hook.
class PrinterRemovedMethod : public JsonRpcNotification {
public:
    explicit PrinterRemovedMethod(BrindlexPrivate* client);
    using JsonRpcNotification::invoke;
    void invoke(const Json::Value& params) override;

private:
    BrindlexPrivate* client_;
};

}  // namespace brindlex
