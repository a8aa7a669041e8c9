#pragma once

#include <json/value.h>

#include <memory>
#include <mutex>
#include <string>

class JsonRpcPrivate;

// Handler of incoming requests and notifications for one method name.
class JsonRpcMethod {
public:
    // Handle by which a request handler answers, now or later. The engine
    // makes one for every incoming request that carries an id and clears its
    // back-pointer when the engine goes, so a late answer reaches nothing.
    class Response {
    public:
        Response(JsonRpcPrivate* engine, Json::Value id);
        Response(const Response&) = delete;
        Response& operator=(const Response&) = delete;

        const Json::Value& id() const;
        // Whether an answer was sent through this handle.
        bool answered() const;

        // Send a success reply (false when the engine is gone or the request
        // was answered already). A failure to write propagates.
        bool sendResult(const Json::Value& result);
        // Send an error reply; "data" is left out when data is null.
        bool sendError(int code, const std::string& message,
                       const Json::Value& data = Json::Value());

    private:
        friend class JsonRpcPrivate;
        bool send(const Json::Value& reply);
        // Marks the request answered by the engine itself.
        bool claim();
        void detach();

        mutable std::mutex mutex_;
        JsonRpcPrivate* engine_;
        Json::Value id_;
        bool answered_ = false;
    };

    virtual ~JsonRpcMethod();
    // response is empty for a notification.
    virtual void invoke(const Json::Value& params, std::shared_ptr<Response> response) = 0;
};
