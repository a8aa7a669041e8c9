/*
 * Turns an asynchronous JSON-RPC call into a blocking one: invoke() sends the request with a
 * shared callback, waits until response() has stored the reply, then returns the result or throws.
 * response() sets reply_ and received_ under mutex_, and ready_ lets the waiter notice the reply
 * without taking the lock. An error sent by the service becomes a JsonRpcException, while a
 * timeout or a reply of no valid form becomes a std::runtime_error.
 */
#include <brindlex/synchronous_callback.h>

#include <brindlex/json_rpc_exception.h>

#include <chrono>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace brindlex {

namespace {

constexpr std::chrono::microseconds kSpinTime(100);

bool isVersion2(const Json::Value& reply) {
    const Json::Value& version = reply["jsonrpc"];
    return version.isString() && version.asString() == "2.0";
}

bool isErrorReply(const Json::Value& reply) {
    if (!reply.isObject() || !isVersion2(reply)) return false;
    const Json::Value& error = reply["error"];
    return error.isObject() && error["code"].isNumeric() && error["message"].isString();
}

// The code may be fractional or too large: 1.5 becomes 1, but 3000000000 becomes 0, since
// converting a double that int cannot hold is undefined. The negated range test also sends NaN to
// 0.
int codeOf(const Json::Value& code) {
    if (code.isInt()) return code.asInt();
    const double value = code.asDouble();
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) {
        return 0;
    }
    return static_cast<int>(value);
}

}  // namespace

Json::Value SynchronousCallback::invoke(JsonRpc& jsonRpc, const std::string& methodName,
                                        const Json::Value& params) {
    // Replies are delivered on the reader thread, so waiting on that same thread would block the
    // very delivery it waits for.
    if (jsonRpc.isReaderThread()) {
        throw std::logic_error("Synchronous call of " + methodName +
                               " on the connection's reader thread");
    }
    auto callback = std::make_shared<SynchronousCallback>();
    jsonRpc.invoke(methodName, params, callback);

    // Replies on a local connection often come back within microseconds:
    // look for one briefly before going to sleep, which saves the wake-up.
    const auto spinEnd = std::chrono::steady_clock::now() + kSpinTime;
    while (!callback->ready_.load(std::memory_order_acquire) &&
           std::chrono::steady_clock::now() < spinEnd) {
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> lock(callback->mutex_);
    const std::chrono::milliseconds timeout = jsonRpc.replyTimeout();
    // Zero means no time limit. Both waits test received_ before sleeping, so a reply found by the
    // spin loop costs no sleep.
    if (timeout.count() == 0) {
        callback->replied_.wait(lock, [&] { return callback->received_; });
    } else if (!callback->replied_.wait_for(lock, timeout, [&] { return callback->received_; })) {
        // A reply that comes later finds the callback and is dropped.
        throw std::runtime_error("No reply to " + methodName + " within " +
                                 std::to_string(timeout.count()) + " ms");
    }
    // The lock stays held until return and response() ignores repeats, so this reference cannot
    // change underneath the checks below.
    const Json::Value& reply = callback->reply_;
    if (isErrorReply(reply)) {
        const Json::Value& error = reply["error"];
        throw JsonRpcException(methodName, params, codeOf(error["code"]),
                               error["message"].asString(), error["data"]);
    }
    // A null reply, which an open call gets when its connection ends, is reported here too.
    if (!reply.isObject() || !isVersion2(reply) || !reply.isMember("result")) {
        throw std::runtime_error("Response is not success!");
    }
    return reply["result"];
}

void SynchronousCallback::response(const Json::Value& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (received_) return;
    reply_ = message;
    received_ = true;
    ready_.store(true, std::memory_order_release);
    replied_.notify_all();
}

}  // namespace brindlex
