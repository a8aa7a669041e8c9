// Arbitrary bytes from the peer, cut into reads of varying size, through the
// splitter and the engine: nothing may crash, throw out, or leak, and no
// waiting call is left waiting. A call whose reply the input holds (as a
// reader without the engine's depth limit sees it) has had its answer, or has
// failed, once the input is read; once the input has ended every call has had
// exactly one answer.
#include <brindlex/json_rpc.h>
#include <brindlex/json_rpc_notification.h>
#include <brindlex/json_stream_splitter.h>

#include <json/reader.h>
#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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
    int answers = 0;
    void response(const Json::Value&) override { ++answers; }
};

struct Collector : JsonReader::Target {
    std::size_t total = 0;
    void jsonReceived(const std::string& text) override { total += text.size(); }
};

// Reads every document deeper than the engine does and notes the ids of the
// replies among them, as the engine would route them were it able to read
// them.
struct ReplyFinder : JsonReader::Target {
    std::vector<Json::Value> ids;
    std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder builder;
        // Deeper than the engine's limit, and still within the stack of a
        // sanitized run for the input lengths the fuzzer tries.
        builder["stackLimit"] = 5000;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();

    void note(const Json::Value& message) {
        if (!message.isObject()) return;
        const Json::Value& version = message["jsonrpc"];
        if (!version.isString() || version.asString() != "2.0") return;
        if (message["method"].isString()) return;
        if (!message.isMember("result") && !message.isMember("error")) return;
        ids.push_back(message["id"]);
    }
    void jsonReceived(const std::string& text) override {
        Json::Value document;
        std::string errors;
        try {
            if (!reader->parse(text.data(), text.data() + text.size(), &document, &errors)) return;
        } catch (const std::exception&) {
            return;
        }
        if (document.isArray()) {
            for (const Json::Value& element : document) note(element);
        } else {
            note(document);
        }
    }
    bool holdsReplyTo(int id) const {
        for (const Json::Value& found : ids) {
            if (found == Json::Value(id)) return true;
        }
        return false;
    }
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
    std::shared_ptr<Waiting> waiting[2] = {std::make_shared<Waiting>(),
                                           std::make_shared<Waiting>()};
    JsonRpc rpc;
    rpc.setOutputStream(sink);
    rpc.addMethod("note", note);
    rpc.addMethod("ask", answering);
    // Pending ids 0 and 1 so that replies in the input get routed.
    rpc.invoke("a", Json::Value(Json::objectValue), waiting[0]);
    rpc.invoke("b", Json::Value(Json::objectValue), waiting[1]);
    for (std::size_t at = 0; at < length; at += chunk) {
        rpc.feed(bytes + at, std::min(chunk, length - at));
    }
    rpc.feedEnd();

    ReplyFinder finder;
    JsonReader replies(finder);
    replies.feed(bytes, length);
    replies.feedEnd();
    for (int id = 0; id < 2; ++id) {
        if (finder.holdsReplyTo(id) && waiting[id]->answers == 0) __builtin_trap();
    }
    // The connection answers what is still waiting once its input has ended.
    rpc.abandonPending();
    for (const auto& call : waiting) {
        if (call->answers != 1) __builtin_trap();
    }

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
