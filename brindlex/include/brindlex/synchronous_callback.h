#pragma once

#include <brindlex/json_rpc.h>
#include <brindlex/json_rpc_callback.h>

#include <json/value.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

namespace brindlex {

// A request whose caller blocks until the reply is there. Any client code may
// use invoke() for its own synchronous service calls.
class SynchronousCallback : public JsonRpcCallback {
public:
    // Sends the request and waits for its reply; returns the reply's "result".
    // Raises JsonRpcException for an error reply, std::runtime_error
    // "Response is not success!" for anything else (also when the connection
    // ends before the reply comes), the engine's and transport's errors when
    // the request cannot be sent, and std::logic_error when called on the
    // reader thread, whose blocking would mean waiting for ever.
    static Json::Value invoke(JsonRpc& jsonRpc, const std::string& methodName,
                              const Json::Value& params);

    void response(const Json::Value& message) override;

private:
    std::mutex mutex_;
    std::condition_variable replied_;
    Json::Value reply_;
    bool received_ = false;
    std::atomic<bool> ready_{false};
};

}  // namespace brindlex
