/*
 * Runs both sides of JSON-RPC 2.0 over a text stream: it sends calls and matches their replies,
 * and runs registered methods for incoming requests. JsonRpc is a front whose current
 * JsonRpcPrivate, the part, holds one connection's state; setOutputStream installs a new part and
 * closes the old. Incoming text goes through the reader to jsonReceived, and handleMessage then
 * picks dispatch for requests or route for replies. Calls wait in pending by id, and requests
 * being handled keep a Response in responses. The part's mutex guards these tables and is released
 * before callbacks, handlers and stream writes run.
 */
#include <brindlex/json_rpc.h>

#include <brindlex/json_extract.h>
#include <brindlex/json_rpc_callback.h>
#include <brindlex/json_rpc_exception.h>
#include <brindlex/json_rpc_invalid_output_stream.h>
#include <brindlex/json_rpc_method.h>
#include <brindlex/json_rpc_notification.h>
#include <brindlex/json_rpc_output_stream.h>

#include "json_rpc_private.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace {

// FastWriter puts the value on one line and ends it with a newline, so each message written to the
// stream ends with one too.
std::string compact(const Json::Value& value) {
    Json::FastWriter writer;
    return writer.write(value);
}

Json::Value errorReply(int code, const char* message, const Json::Value& id,
                       const Json::Value& data = Json::Value()) {
    Json::Value error(Json::objectValue);
    error["code"] = code;
    error["message"] = message;
    if (!data.isNull()) {
        error["data"] = data;
    }
    Json::Value reply(Json::objectValue);
    reply["jsonrpc"] = "2.0";
    reply["error"] = error;
    reply["id"] = id;
    return reply;
}

constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInternalError = -32603;
constexpr const char kUnreadableReply[] = "the service's reply could not be read";

bool isVersion2(const Json::Value& message) {
    const Json::Value* version = brindlex::findMember(message, "jsonrpc");
    const char* begin = nullptr;
    const char* end = nullptr;
    // The version must be the text "2.0": getString refuses the number 2.0, and the length is
    // compared before the bytes.
    return version && version->getString(&begin, &end) && end - begin == 3 &&
           std::memcmp(begin, "2.0", 3) == 0;
}

// What the top level of a document that could not be parsed says, read
// without parsing the values of its members: whether it is a request (its
// "method" is a string) and the text of its "id" (the last one), if any.
struct TopLevel {
    bool request = false;
    bool hasId = false;
    std::string id;
};

// Starts at `at`, just behind the opening brace, and collects what it can until the text stops
// making sense. For {"id":7,"result":[1,2 it finds the id text 7, then runs to the end inside the
// open array, so the reply can still be tied to call 7.
TopLevel scanTopLevel(const std::string& text, std::size_t at) {
    TopLevel found;
    const std::size_t n = text.size();
    std::size_t i = at;
    auto skipSpace = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) {
            ++i;
        }
    };
    // Moves past the string literal at i; false when it does not end.
    auto skipString = [&](std::string* content) {
        for (++i; i < n; ++i) {
            if (text[i] == '\\') {
                if (content) content->push_back(text[i]);
                // The character after a backslash is taken here unseen, so an escaped quote does
                // not end the string.
                if (++i == n) return false;
            } else if (text[i] == '"') {
                ++i;
                return true;
            }
            if (content) content->push_back(text[i]);
        }
        return false;
    };
    // Moves to the end of the member's value: the comma or bracket after it
    // at the top level.
    auto skipValue = [&] {
        std::size_t depth = 0;
        while (i < n) {
            const char c = text[i];
            if (c == '"') {
                if (!skipString(nullptr)) return;
            } else if (c == '{' || c == '[') {
                ++depth;
                ++i;
            } else if (c == '}' || c == ']' || c == ',') {
                // At depth 0 a comma or closing bracket belongs to the enclosing object and ends
                // the value. Deeper down it is part of the value: in [1,2] the comma is met at
                // depth 1 and passed.
                if (depth == 0) return;
                if (c != ',') --depth;
                ++i;
            } else {
                ++i;
            }
        }
    };
    for (;;) {
        skipSpace();
        std::string key;
        if (i == n || text[i] != '"' || !skipString(&key)) break;
        skipSpace();
        if (i == n || text[i] != ':') break;
        ++i;
        skipSpace();
        const std::size_t start = i;
        skipValue();
        if (key == "method") {
            found.request = start < n && text[start] == '"';
        } else if (key == "id") {
            found.hasId = true;
            found.id = text.substr(start, i - start);
        }
        if (i == n || text[i] != ',') break;
        ++i;
    }
    return found;
}

}  // namespace

JsonRpcOutputStream::~JsonRpcOutputStream() = default;
JsonRpcCallback::~JsonRpcCallback() = default;
JsonRpcMethod::~JsonRpcMethod() = default;

// The handle is dropped, so the request goes unanswered; dispatch counts on this when it keeps
// notifications out of the responses table.
void JsonRpcNotification::invoke(const Json::Value& params, std::shared_ptr<Response>) {
    invoke(params);
}

JsonRpcInvalidOutputStream::JsonRpcInvalidOutputStream()
    : std::runtime_error("Invalid JsonRpcOutputStream") {}

JsonRpcException::JsonRpcException(const std::string& methodName, const Json::Value& params,
                                   int code, const std::string& message, const Json::Value& data)
    : std::runtime_error("JsonRpcException(methodName=" + methodName + "\n  params=" +
                         compact(params) + "\n  message=" + message + "\n  data=" + compact(data)),
      methodName_(methodName),
      params_(params),
      code_(code),
      message_(message),
      data_(data) {}

const std::string& JsonRpcException::methodName() const { return methodName_; }
const Json::Value& JsonRpcException::params() const { return params_; }
int JsonRpcException::code() const { return code_; }
const std::string& JsonRpcException::message() const { return message_; }
const Json::Value& JsonRpcException::data() const { return data_; }

// --- Response handles -------------------------------------------------------

JsonRpcMethod::Response::Response(JsonRpcPrivate* engine, Json::Value id)
    : engine_(engine), id_(std::move(id)) {}

const Json::Value& JsonRpcMethod::Response::id() const { return id_; }

bool JsonRpcMethod::Response::answered() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return answered_;
}

bool JsonRpcMethod::Response::sendResult(const Json::Value& result) {
    Json::Value reply(Json::objectValue);
    reply["jsonrpc"] = "2.0";
    reply["result"] = result;
    reply["id"] = id_;
    return send(reply);
}

bool JsonRpcMethod::Response::sendError(int code, const std::string& message,
                                        const Json::Value& data) {
    return send(errorReply(code, message.c_str(), id_, data));
}

bool JsonRpcMethod::Response::send(const Json::Value& reply) {
    // Declared before the lock so that it is destroyed after it. It may hold the last reference to
    // this very object, whose mutex must be unlocked before it goes.
    std::shared_ptr<Response> released;
    std::lock_guard<std::mutex> lock(mutex_);
    if (engine_ == nullptr || answered_) {
        return false;
    }
    // The engine clears the pointer under this mutex before it goes, so it
    // stays valid while the reply is written and the handle released.
    engine_->write(reply);
    // Set only after write has returned: when the stream is gone and write throws, the handle
    // still counts as unanswered and dispatch can claim it.
    answered_ = true;
    released = engine_->releaseResponse(this);
    engine_ = nullptr;
    return true;
}

// Takes the right to answer without sending anything. Claim and send exclude each other under the
// mutex, so after a handler throws, either its own answer went out or dispatch sends the error,
// not both.
bool JsonRpcMethod::Response::claim() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (engine_ == nullptr || answered_) {
        return false;
    }
    answered_ = true;
    engine_ = nullptr;
    return true;
}

// Waits for a send in progress, since both take this mutex; afterwards send returns false and no
// longer touches the engine.
void JsonRpcMethod::Response::detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    engine_ = nullptr;
}

// --- The engine's state for one connection ------------------------------------

JsonRpcPrivate::JsonRpcPrivate(std::weak_ptr<JsonRpcOutputStream> stream)
    : outputStream(std::move(stream)), reader(*this) {}

JsonRpcPrivate::~JsonRpcPrivate() { close(); }

void JsonRpcPrivate::feed(const std::string& text) { reader.feed(text); }

void JsonRpcPrivate::feed(const char* data, std::size_t length) { reader.feed(data, length); }

void JsonRpcPrivate::feedEnd() {
    // The unfinished document the splitter hands on now fails no call: once
    // the input has ended, abandonPending answers each one that still waits.
    inputEnding_ = true;
    reader.feedEnd();
    // The flag is raised only after the reader has handed on its last text, so abandonPending does
    // nothing while a final reply may still be handled.
    std::lock_guard<std::mutex> lock(mutex);
    inputEnded_ = true;
}

bool JsonRpcPrivate::invoke(const std::string& methodName, const Json::Value& params,
                            const std::weak_ptr<JsonRpcCallback>& callback) {
    Json::Value message(Json::objectValue);
    message["jsonrpc"] = "2.0";
    message["method"] = methodName;
    message["params"] = params;
    // A live callback makes this a request with an id. With an empty or expired one the message
    // goes out without an id, as a notification, and is sent even after the input has ended.
    if (auto live = callback.lock()) {
        std::lock_guard<std::mutex> lock(mutex);
        if (closed_) {
            // False means only that this part is closed; JsonRpc::invoke then tries again with the
            // part that took its place.
            return false;
        }
        if (abandoned_) {
            // The connection's input ended: a reply could never arrive.
            throw JsonRpcInvalidOutputStream();
        }
        const int id = nextId++;
        message["id"] = id;
        // Registered before the message is written, because the reply may arrive on another thread
        // before write returns.
        pending[Json::Value(id)] = callback;
    } else {
        std::lock_guard<std::mutex> lock(mutex);
        if (closed_) {
            return false;
        }
    }
    write(message);
    return true;
}

void JsonRpcPrivate::write(const Json::Value& message) {
    auto stream = outputStream.lock();
    if (!stream) {
        throw JsonRpcInvalidOutputStream();
    }
    const std::string text = compact(message);
    // A mutex of its own keeps whole messages from mixing on the stream, while a slow send leaves
    // the tables free for other threads.
    std::lock_guard<std::mutex> lock(writeMutex_);
    stream->send(text);
}

void JsonRpcPrivate::close() {
    std::map<Json::Value, std::weak_ptr<JsonRpcCallback>> open;
    std::map<const JsonRpcMethod::Response*, std::shared_ptr<JsonRpcMethod::Response>> handles;
    {
        std::lock_guard<std::mutex> lock(mutex);
        closed_ = true;
        // The tables are emptied under the lock and worked through after it, since a callback may
        // call back into the engine and std::mutex cannot be locked twice by one thread. A second
        // close, as from the destructor, finds nothing left to answer.
        open.swap(pending);
        handles.swap(responses);
    }
    const Json::Value null;
    for (auto& entry : open) {
        if (auto callback = entry.second.lock()) {
            callback->response(null);
        }
    }
    for (auto& entry : handles) {
        entry.second->detach();
    }
}

void JsonRpcPrivate::refuseRequests() {
    std::lock_guard<std::mutex> lock(mutex);
    abandoned_ = true;
}

void JsonRpcPrivate::abandonPending() {
    std::map<Json::Value, std::weak_ptr<JsonRpcCallback>> open;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!inputEnded_ || closed_) {
            return;
        }
        // Refusing new requests and taking the waiting ones happen under one lock, so a request is
        // either answered with null below or refused by invoke; none slips in between and waits
        // for good.
        abandoned_ = true;
        open.swap(pending);
    }
    const Json::Value null;
    for (auto& entry : open) {
        if (auto callback = entry.second.lock()) {
            callback->response(null);
        }
    }
}

std::shared_ptr<JsonRpcMethod::Response> JsonRpcPrivate::releaseResponse(
    const JsonRpcMethod::Response* response) {
    std::shared_ptr<JsonRpcMethod::Response> released;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = responses.find(response);
    if (it != responses.end()) {
        // Moved out rather than just erased, so the handle is destroyed by the caller and not
        // under this mutex.
        released = std::move(it->second);
        responses.erase(it);
    }
    return released;
}

// Handles the text of one document. A null reply stands for nothing to send: replies to our own
// calls, notifications and requests answered through their Response all end that way.
void JsonRpcPrivate::jsonReceived(const std::string& text) {
    Json::Value reply;
    {
        Json::Value message;
        bool parsed = false;
        std::string problem;
        try {
            parsed = parser_.parse(text.data(), text.data() + text.size(), message, false);
            if (!parsed) problem = parser_.getFormattedErrorMessages();
        } catch (const std::exception& e) {
            // Nesting beyond the parser's depth limit.
            parsed = false;
            problem = e.what();
        }
        if (!parsed) {
            reply = errorReply(kParseError, "parse error", Json::Value());
            if (!inputEnding_) failUnreadable(text, problem);
        } else if (message.isObject()) {
            reply = handleMessage(message);
        } else if (message.isArray()) {
            // An empty batch gets a single error object, not an array. Otherwise only elements
            // that yield a reply are collected, and if none does, nothing is sent.
            if (message.empty()) {
                reply = errorReply(kInvalidRequest, "invalid request", Json::Value());
            } else {
                Json::Value replies(Json::arrayValue);
                for (const Json::Value& element : message) {
                    Json::Value elementReply =
                        element.isObject()
                            ? handleMessage(element)
                            : errorReply(kInvalidRequest, "invalid request", Json::Value());
                    if (!elementReply.isNull()) {
                        replies.append(std::move(elementReply));
                    }
                }
                if (!replies.empty()) {
                    reply = std::move(replies);
                }
            }
        } else {
            reply = errorReply(kInvalidRequest, "invalid request", Json::Value());
        }
    }
    if (!reply.isNull()) {
        // write throws when the stream is gone. Catching it here lets the reader carry on with the
        // next document.
        try {
            write(reply);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "exception sending response: %s\n", e.what());
        }
    }
}

void JsonRpcPrivate::failUnreadable(const std::string& text, const std::string& problem) {
    // Only an object or a batch can be a reply; a request names its method.
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || (text[start] != '{' && text[start] != '[')) {
        return;
    }
    // Starts as "fail every waiting call" and is narrowed to one only if the id can be read. A
    // batch, a missing id or an id cut off in the middle leaves it true, since the document could
    // have answered any of them.
    bool all = true;
    Json::Value id;
    if (text[start] == '{') {
        const TopLevel top = scanTopLevel(text, start + 1);
        if (top.request) {
            return;
        }
        if (top.hasId) {
            try {
                all = !parser_.parse(top.id.data(), top.id.data() + top.id.size(), id, false);
            } catch (const std::exception&) {
                all = true;
            }
        }
    }
    // Each call the document may have answered fails now: its reply will
    // never be read.
    std::vector<std::pair<Json::Value, std::shared_ptr<JsonRpcCallback>>> failed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = pending.begin(); it != pending.end();) {
            if (all || it->first == id) {
                // The callbacks are locked here but called after the mutex is released, for they
                // may start new calls that need it.
                failed.emplace_back(it->first, it->second.lock());
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& entry : failed) {
        if (!entry.second) continue;
        try {
            entry.second->response(
                errorReply(kParseError, kUnreadableReply, entry.first, Json::Value(problem)));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "exception from response callback: %s\n", e.what());
        }
    }
}

Json::Value JsonRpcPrivate::handleMessage(const Json::Value& message) {
    static const Json::Value null;
    const Json::Value* idMember = brindlex::findMember(message, "id");
    // A missing id and a null id are the same from here on; for a request, both make dispatch
    // treat it as a notification.
    const Json::Value& id = idMember ? *idMember : null;
    const bool version2 = isVersion2(message);
    const Json::Value* method = brindlex::findMember(message, "method");
    // The method is tested before result and error, so a message carrying both is handled as a
    // request.
    if (version2 && method && method->isString()) {
        return dispatch(message, method->asString(), id);
    }
    if (version2 &&
        (brindlex::findMember(message, "result") || brindlex::findMember(message, "error"))) {
        route(message, id);
        return Json::Value();
    }
    return errorReply(kInvalidRequest, "invalid request", id);
}

Json::Value JsonRpcPrivate::dispatch(const Json::Value& message, const std::string& name,
                                     const Json::Value& id) {
    std::shared_ptr<JsonRpcMethod> method;
    std::shared_ptr<JsonRpcMethod::Response> response;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = methods.find(name);
        if (it == methods.end()) {
            return errorReply(kMethodNotFound, "method not found", id);
        }
        // The strong reference keeps the method alive while it runs, even if its owner lets go of
        // it meanwhile.
        method = it->second.lock();
        if (!method) {
            return Json::Value();
        }
        if (!id.isNull()) {
            response = std::make_shared<JsonRpcMethod::Response>(this, id);
            // A handler that never answers drops the handle at once; keeping
            // it would only grow the table with every such request.
            if (dynamic_cast<JsonRpcNotification*>(method.get()) == nullptr) {
                // The table keeps the handle alive for a handler that answers later, and lets
                // close detach it.
                responses[response.get()] = response;
            }
        }
    }
    static const Json::Value emptyObject(Json::objectValue);
    const Json::Value* paramsMember = brindlex::findMember(message, "params");
    const Json::Value& params = paramsMember ? *paramsMember : emptyObject;
    if (response) {
        try {
            method->invoke(params, response);
        } catch (const std::exception& e) {
            // A failed claim means the handler had already answered, or the connection was closed,
            // so no second reply may follow.
            if (!response->claim()) {
                return Json::Value();  // answered before it threw
            }
            auto released = releaseResponse(response.get());
            return errorReply(kInternalError, "exception in method", id, Json::Value(e.what()));
        }
        return Json::Value();
    }
    try {
        method->invoke(params, nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception from notification handler: %s\n", e.what());
    }
    return Json::Value();
}

void JsonRpcPrivate::route(const Json::Value& message, const Json::Value& id) {
    std::shared_ptr<JsonRpcCallback> callback;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = pending.find(id);
        if (it == pending.end()) {
            return;
        }
        callback = it->second.lock();
        // Erased before the callback runs, and even when the callback is gone, so a repeated reply
        // finds no entry and is ignored. The id must match in type too: the text "7" does not find
        // call 7.
        pending.erase(it);
    }
    if (callback) {
        // One failing callback must not end the connection for every other
        // caller.
        try {
            callback->response(message);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "exception from response callback: %s\n", e.what());
        }
    }
}

// --- JsonRpc -------------------------------------------------------------------

JsonRpc::JsonRpc() : d_(std::make_shared<JsonRpcPrivate>(std::weak_ptr<JsonRpcOutputStream>())) {}

JsonRpc::~JsonRpc() {
    // A callback answered here with a null value may call the engine again:
    // it finds a part without a stream that refuses new requests.
    auto spent = std::make_shared<JsonRpcPrivate>(std::weak_ptr<JsonRpcOutputStream>());
    spent->refuseRequests();
    std::shared_ptr<JsonRpcPrivate> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old = d_;
        d_ = spent;
    }
    old->close();
}

// The returned reference keeps the part alive for the caller's whole operation, even if another
// thread replaces it meanwhile.
std::shared_ptr<JsonRpcPrivate> JsonRpc::current() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return d_;
}

void JsonRpc::addMethod(const std::string& name, std::weak_ptr<JsonRpcMethod> method) {
    auto d = current();
    std::lock_guard<std::mutex> lock(d->mutex);
    d->methods[name] = std::move(method);
}

void JsonRpc::setOutputStream(std::weak_ptr<JsonRpcOutputStream> stream) {
    auto fresh = std::make_shared<JsonRpcPrivate>(std::move(stream));
    std::shared_ptr<JsonRpcPrivate> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        {
            std::lock_guard<std::mutex> oldLock(d_->mutex);
            // Only the registered methods move to the new part. Waiting calls, open handles and
            // half-read input stay with the old one, and closing it answers those calls with null
            // and detaches the handles.
            fresh->methods = d_->methods;
        }
        old = d_;
        d_ = fresh;
    }
    // Callbacks answered here with a null value may send again: they reach
    // the new part.
    old->close();
}

void JsonRpc::invoke(const std::string& methodName, const Json::Value& params,
                     std::weak_ptr<JsonRpcCallback> callback) {
    // The loop comes to an end because the new part is in place before the old one is closed: a
    // call that gets false finds the replacement on its next turn.
    while (!current()->invoke(methodName, params, callback)) {
        // The part was replaced while this call started: use the new one.
    }
}

void JsonRpc::feed(const char* data, std::size_t length) { current()->feed(data, length); }

void JsonRpc::feedEnd() { current()->feedEnd(); }

void JsonRpc::abandonPending() { current()->abandonPending(); }

void JsonRpc::setReaderThread(std::thread::id id) { readerThread_.store(id); }

// A default-constructed id names no running thread, so setting one makes this false for every
// caller.
bool JsonRpc::isReaderThread() const { return readerThread_.load() == std::this_thread::get_id(); }

int JsonRpc::nextId() const {
    auto d = current();
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->nextId;
}

void JsonRpc::setReplyTimeout(std::chrono::milliseconds timeout) {
    // Negative durations are stored as 0: -5 becomes 0, while 250 stays 250.
    replyTimeoutMs_.store(timeout.count() > 0 ? timeout.count() : 0);
}

std::chrono::milliseconds JsonRpc::replyTimeout() const {
    return std::chrono::milliseconds(replyTimeoutMs_.load());
}
