#pragma once

#include <brindlex/json_rpc.h>
#include <brindlex/json_rpc_stream.h>
#include <brindlex/json_stream_splitter.h>

#include <json/reader.h>
#include <json/value.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// The state of the engine for one connection.
class JsonRpcPrivate : public JsonRpcStream, private JsonReader::Target {
public:
    explicit JsonRpcPrivate(std::weak_ptr<JsonRpcOutputStream> stream);
    ~JsonRpcPrivate() override;

    void feed(const std::string& text) override;
    void feed(const char* data, std::size_t length) override;
    void feedEnd() override;

    void jsonReceived(const std::string& text) override;

    // Returns false when this part was closed and the caller must use the
    // engine's current part instead.
    bool invoke(const std::string& methodName, const Json::Value& params,
                const std::weak_ptr<JsonRpcCallback>& callback);
    void write(const Json::Value& message);

    // Answers every waiting callback with a null value and detaches every
    // response handle; the part takes no further requests.
    void close();
    void abandonPending();
    // Refuses every later request with JsonRpcInvalidOutputStream: the part
    // that stands in while the engine is being destroyed.
    void refuseRequests();

    std::shared_ptr<JsonRpcMethod::Response> releaseResponse(
        const JsonRpcMethod::Response* response);

    std::weak_ptr<JsonRpcOutputStream> outputStream;
    JsonReader reader;
    std::map<std::string, std::weak_ptr<JsonRpcMethod>> methods;
    int nextId = 0;
    std::map<Json::Value, std::weak_ptr<JsonRpcCallback>> pending;
    std::map<const JsonRpcMethod::Response*, std::shared_ptr<JsonRpcMethod::Response>> responses;

    mutable std::mutex mutex;

private:
    Json::Value handleMessage(const Json::Value& message);
    Json::Value dispatch(const Json::Value& message, const std::string& name,
                         const Json::Value& id);
    void route(const Json::Value& message, const Json::Value& id);
    // A document that could not be parsed may be the reply to a waiting
    // call: each call it may have answered (the one its id names, or every
    // one when no id can be read) gets an error reply in its place.
    void failUnreadable(const std::string& text, const std::string& problem);

    // Only the reader thread parses; one parser serves every document.
    Json::Reader parser_;
    // Set on the reader thread when the input has ended.
    bool inputEnding_ = false;
    std::mutex writeMutex_;
    bool closed_ = false;
    bool inputEnded_ = false;
    bool abandoned_ = false;
};
