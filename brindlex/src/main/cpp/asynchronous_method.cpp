/*
 * Sends a request without waiting and hands its reply to the method object's handleResponse or
 * handleErrorResponse. The method object owns a private callback while the engine gets only a weak
 * pointer to it. Detaching takes the same guard as a delivery and ends the replies to an object
 * that is going away.
 */
#include <brindlex/asynchronous_method.h>

#include <brindlex/json_extract.h>
#include <brindlex/log.h>

#include "asynchronous_method_private.h"

#include <stdexcept>

namespace brindlex {

AsynchronousMethodPrivate::AsynchronousMethodPrivate(AsynchronousMethod* owner, std::string name)
    : name(std::move(name)), owner_(owner) {}

void AsynchronousMethodPrivate::response(const Json::Value& message) {
    std::lock_guard<std::recursive_mutex> lock(guard_);
    if (owner_ == nullptr) {
        return;
    }
    // Only a "2.0" message with a result and without an error member counts as success; even
    // "error": null goes to the error handler.
    const Json::Value* version = findMember(message, "jsonrpc");
    const bool success = version != nullptr && version->isString() &&
                         version->asString() == "2.0" && message.isMember("result") &&
                         !message.isMember("error");
    if (success) {
        const Json::Value& result = message["result"];
        BRINDLEX_LOG_INFO << name << " response: " << styledText(result) << std::endl;
        owner_->handleResponse(result);
    } else {
        BRINDLEX_LOG_ERROR << "Error response from invocation of " << name << ": "
                           << styledText(message) << std::endl;
        owner_->handleErrorResponse(message);
    }
}

void AsynchronousMethodPrivate::detach() {
    // Waits for a handler running on another thread to finish before the owner pointer goes.
    std::lock_guard<std::recursive_mutex> lock(guard_);
    owner_ = nullptr;
}

AsynchronousMethod::AsynchronousMethod(const std::string& name)
    : d(std::make_shared<AsynchronousMethodPrivate>(this, name)) {}

AsynchronousMethod::~AsynchronousMethod() { d->detach(); }

void AsynchronousMethod::detachReplies() { d->detach(); }

const std::string& AsynchronousMethod::methodName() const { return d->name; }

void AsynchronousMethod::invoke(JsonRpc& jsonRpc, const Json::Value& params) {
    BRINDLEX_LOG_INFO << d->name << " parameters: " << styledText(params) << std::endl;
    if (!params.isObject()) {
        throw std::runtime_error("params not an object: " + styledText(params));
    }
    jsonRpc.invoke(d->name, params, std::weak_ptr<JsonRpcCallback>(d));
}

void AsynchronousMethod::invoke(JsonRpc& jsonRpc) {
    // Sends an empty object, since the check above refuses null.
    invoke(jsonRpc, Json::Value(Json::objectValue));
}

}  // namespace brindlex
