#include <brindlex/asynchronous_method.h>

#include <brindlex/log.h>

#include "asynchronous_method_private.h"

#include <json/writer.h>

#include <stdexcept>

namespace brindlex {

std::string trimmedStyled(const Json::Value& value) {
    Json::StyledWriter writer;
    const std::string text = writer.write(value);
    const char* space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

AsynchronousMethodPrivate::AsynchronousMethodPrivate(AsynchronousMethod* owner, std::string name)
    : name(std::move(name)), owner_(owner) {}

void AsynchronousMethodPrivate::response(const Json::Value& message) {
    static const char kVersion[] = "jsonrpc";
    std::lock_guard<std::recursive_mutex> lock(guard_);
    if (owner_ == nullptr) {
        return;
    }
    const Json::Value* version =
        message.isObject() ? message.find(kVersion, kVersion + sizeof kVersion - 1) : nullptr;
    const bool success = message.isObject() && version != nullptr && version->isString() &&
                         version->asString() == "2.0" && message.isMember("result") &&
                         !message.isMember("error");
    if (success) {
        const Json::Value& result = message["result"];
        BRINDLEX_LOG_INFO << name << " response: " << trimmedStyled(result) << std::endl;
        owner_->handleResponse(result);
    } else {
        BRINDLEX_LOG_ERROR << "Error response from invocation of " << name << ": "
                           << trimmedStyled(message) << std::endl;
        owner_->handleErrorResponse(message);
    }
}

void AsynchronousMethodPrivate::detach() {
    std::lock_guard<std::recursive_mutex> lock(guard_);
    owner_ = nullptr;
}

AsynchronousMethod::AsynchronousMethod(const std::string& name)
    : d(std::make_shared<AsynchronousMethodPrivate>(this, name)) {}

AsynchronousMethod::~AsynchronousMethod() { d->detach(); }

void AsynchronousMethod::detachReplies() { d->detach(); }

const std::string& AsynchronousMethod::methodName() const { return d->name; }

void AsynchronousMethod::invoke(JsonRpc& jsonRpc, const Json::Value& params) {
    BRINDLEX_LOG_INFO << d->name << " parameters: " << trimmedStyled(params) << std::endl;
    if (!params.isObject()) {
        throw std::runtime_error("params not an object: " + trimmedStyled(params));
    }
    jsonRpc.invoke(d->name, params, std::weak_ptr<JsonRpcCallback>(d));
}

void AsynchronousMethod::invoke(JsonRpc& jsonRpc) {
    invoke(jsonRpc, Json::Value(Json::objectValue));
}

}  // namespace brindlex
