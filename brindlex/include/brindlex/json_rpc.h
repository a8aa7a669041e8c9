#pragma once

#include <brindlex/json_rpc_callback.h>
#include <brindlex/json_rpc_method.h>
#include <brindlex/json_rpc_output_stream.h>

#include <json/value.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class JsonRpcPrivate;

// A JSON-RPC 2.0 peer: sends requests and notifications, routes replies to the
// callbacks waiting for them, and dispatches incoming requests and
// notifications to the handlers registered by method name.
//
// Callbacks, handlers and the output stream are referred to weakly; their
// owners keep them alive. The per-connection state (ids, waiting callbacks,
// the splitter) is renewed by setOutputStream, while the handlers carry over.
class JsonRpc {
public:
    JsonRpc();
    ~JsonRpc();
    JsonRpc(const JsonRpc&) = delete;
    JsonRpc& operator=(const JsonRpc&) = delete;

    void addMethod(const std::string& name, std::weak_ptr<JsonRpcMethod> method);
    void setOutputStream(std::weak_ptr<JsonRpcOutputStream> stream);

    // Sends a request when the callback is alive, otherwise a notification.
    // Raises JsonRpcInvalidOutputStream without a live stream, and passes on
    // the stream's own write errors.
    void invoke(const std::string& methodName, const Json::Value& params,
                std::weak_ptr<JsonRpcCallback> callback);

    // Received bytes and the end of input, from the connection's reader thread.
    void feed(const char* data, std::size_t length);
    void feedEnd();

    // After the connection's input has ended: answers every request still
    // waiting with a null reply, and from then on refuses requests that
    // expect a reply on this connection (they could never get one). Does
    // nothing once a new connection has replaced the ended one.
    void abandonPending();

    // The reader thread that delivers replies and notifications registers
    // itself here, so that callers can refuse to block that thread.
    void setReaderThread(std::thread::id id);
    bool isReaderThread() const;

    // The id the next request will carry.
    int nextId() const;

    // How long a synchronous request (SynchronousCallback::invoke) waits for
    // its reply; zero, the default, waits without limit.
    void setReplyTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds replyTimeout() const;

private:
    std::shared_ptr<JsonRpcPrivate> current() const;

    mutable std::mutex mutex_;
    std::shared_ptr<JsonRpcPrivate> d_;
    std::atomic<std::thread::id> readerThread_;
    std::atomic<long long> replyTimeoutMs_{0};
};
