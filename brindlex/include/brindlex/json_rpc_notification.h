#pragma once

#include <brindlex/json_rpc_method.h>

// Base of handlers that never answer: the response handle is dropped and only
// the params reach the handler.
class JsonRpcNotification : public JsonRpcMethod {
public:
    void invoke(const Json::Value& params, std::shared_ptr<Response> response) override;
    virtual void invoke(const Json::Value& params) = 0;
};
