#pragma once

#include <brindlex/json_rpc_notification.h>

namespace brindlex {

class BrindlexPrivate;

// "printeradded": the printer object goes to the client.
class PrinterAddedMethod : public JsonRpcNotification {
public:
    explicit PrinterAddedMethod(BrindlexPrivate* client);
    using JsonRpcNotification::invoke;
    void invoke(const Json::Value& params) override;

private:
    BrindlexPrivate* client_;
};

}  // namespace brindlex
