// Arbitrary bytes from the peer, cut into reads of varying size, through the
// splitter and the engine: nothing may crash, throw out, or leak.
#include <brindlex/json_rpc.h>
#include <brindlex/json_rpc_notification.h>
#include <brindlex/json_stream_splitter.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct Sink : JsonRpcOutputStream {
    std::size_t bytes = 0;
    void send(const std::string& text) override { bytes += text.size(); }
};

struct Note : JsonRpcNotification {
    using JsonRpcNotification::invoke;
    void invoke(const Json::Value& params) override {
        if (params.isString()) throw std::runtime_error("string params");
    }
};

struct Answering : JsonRpcMethod {
    void invoke(const Json::Value& params, std::shared_ptr<Response> response) override {
        if (params.isArray()) throw std::runtime_error("array params");
        if (response) response->sendResult(params);
    }
};

struct Waiting : JsonRpcCallback {
    void response(const Json::Value&) override {}
};

struct Collector : JsonReader::Target {
    std::size_t total = 0;
    void jsonReceived(const std::string& text) override { total += text.size(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the read size, as the socket would cut the stream.
    const std::size_t chunk = 1 + data[0] % 64;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    auto sink = std::make_shared<Sink>();
    auto note = std::make_shared<Note>();
    auto answering = std::make_shared<Answering>();
    auto waiting = std::make_shared<Waiting>();
    JsonRpc rpc;
    rpc.setOutputStream(sink);
    rpc.addMethod("note", note);
    rpc.addMethod("ask", answering);
    // Pending ids 0 and 1 so that replies in the input get routed.
    rpc.invoke("a", Json::Value(Json::objectValue), waiting);
    rpc.invoke("b", Json::Value(Json::objectValue), waiting);
    for (std::size_t at = 0; at < length; at += chunk) {
        rpc.feed(bytes + at, std::min(chunk, length - at));
    }
    rpc.feedEnd();

    // The splitter alone, with a tiny document bound.
    Collector collector;
    JsonReader reader(collector, 32);
    for (std::size_t at = 0; at < length; at += chunk) {
        reader.feed(bytes + at, std::min(chunk, length - at));
    }
    reader.feedEnd();
    if (reader.state() != 0 || reader.bufferedSize() != 0) __builtin_trap();
    return 0;
}
