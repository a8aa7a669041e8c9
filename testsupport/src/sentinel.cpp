/*
 * Sends a request under a fixed method name and blocks the calling thread until the answer arrives
 * or the time is up.
 */
#include <testsupport/sentinel.h>

#include <brindlex/json_rpc_callback.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace testsupport {

const char kSentinelMethod[] = "standin.requests";

namespace {

class Answered : public JsonRpcCallback {
public:
    void response(const Json::Value&) override {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
};

}  // namespace

bool sentinelRoundTrip(JsonRpc& rpc, std::chrono::milliseconds timeout) {
    // Shared rather than on the stack, since an answer may come after the wait has timed out.
    auto answered = std::make_shared<Answered>();
    rpc.invoke(kSentinelMethod, Json::Value(Json::objectValue), answered);
    std::unique_lock<std::mutex> lock(answered->mutex);
    // The predicate also catches an answer that came before the wait began.
    return answered->changed.wait_for(lock, timeout, [&] { return answered->done; });
}

}  // namespace testsupport
