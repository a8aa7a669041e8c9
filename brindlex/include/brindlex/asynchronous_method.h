#pragma once

#include <brindlex/json_rpc.h>

#include <json/value.h>

#include <memory>
#include <string>

namespace brindlex {

class AsynchronousMethodPrivate;

// Base of every service call whose answer arrives later on the connection's
// reader thread. A derived class names the wire method and receives the
// result, or the whole error message, through the two handlers.
class AsynchronousMethod {
public:
    AsynchronousMethod(const AsynchronousMethod&) = delete;
    AsynchronousMethod& operator=(const AsynchronousMethod&) = delete;

    // Sends the call. Raises std::runtime_error for params that are not an
    // object (nothing is sent), and passes on the engine's and transport's
    // errors. May be called again before the reply; each call is answered
    // separately.
    void invoke(JsonRpc& jsonRpc, const Json::Value& params);
    // The same with an empty object as params.
    void invoke(JsonRpc& jsonRpc);

    const std::string& methodName() const;

    // On the reader thread, at most one of them once per invoke: the "result"
    // of a success reply, or the whole message of anything else (an error
    // reply, a malformed reply, or null when the connection went first).
    virtual void handleResponse(const Json::Value& result) = 0;
    virtual void handleErrorResponse(const Json::Value& message) = 0;

protected:
    explicit AsynchronousMethod(const std::string& name);
    // Waits for a reply being delivered on another thread; later replies are
    // dropped.
    virtual ~AsynchronousMethod();

    // Stops replies from reaching this object, waiting for one being
    // delivered on another thread (not when called from within the delivery
    // itself). A derived class whose handlers use its own members calls this
    // first thing in its destructor, before those members go.
    void detachReplies();

private:
    std::shared_ptr<AsynchronousMethodPrivate> d;
};

}  // namespace brindlex
