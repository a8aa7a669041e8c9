#pragma once

#include <brindlex/json_rpc_notification.h>

namespace brindlex {

class BrindlexPrivate;

// "printerchanged", "machine_temperature_changed", "machine_state_changed": the printer object goes
// to the client.
class PrinterChangedMethod : public JsonRpcNotification {
public:
    explicit PrinterChangedMethod(BrindlexPrivate* client);
    using JsonRpcNotification::invoke;
    void invoke(const Json::Value& params) override;

private:
    BrindlexPrivate* client_;
};

}  // namespace brindlex
