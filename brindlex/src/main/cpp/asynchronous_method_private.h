#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/json_rpc_callback.h>

#include <mutex>
#include <string>

namespace brindlex {

// The callback the engine keeps for an asynchronous method. Its owner pointer
// is guarded: a delivery holds the guard while it runs the owner's handler,
// and the owner clears the pointer under the guard before it goes. The guard
// is recursive so that a handler may destroy its own method object.
class AsynchronousMethodPrivate : public JsonRpcCallback {
public:
    AsynchronousMethodPrivate(AsynchronousMethod* owner, std::string name);

    void response(const Json::Value& message) override;
    void detach();

    const std::string name;

private:
    std::recursive_mutex guard_;
    AsynchronousMethod* owner_;
};

}  // namespace brindlex
