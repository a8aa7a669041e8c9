#pragma once

#include <brindlex/json_rpc_notification.h>

#include <functional>

namespace brindlex {

// A notification handler that calls the function it was built with.
class InvokeMethod : public JsonRpcNotification {
public:
    using Function = std::function<void(const Json::Value&)>;

    explicit InvokeMethod(Function function);
    using JsonRpcNotification::invoke;
    // Raises std::bad_function_call when built with an empty function.
    void invoke(const Json::Value& params) override;

private:
    Function function_;
};

}  // namespace brindlex
