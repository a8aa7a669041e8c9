#pragma once

#include <json/value.h>

// Receiver of the reply to one outgoing request. response() gets the whole
// reply message (success or error), or a null value when the request can no
// longer be answered (the engine was reset or destroyed, or the connection
// ended first).
class JsonRpcCallback {
public:
    virtual ~JsonRpcCallback();
    virtual void response(const Json::Value& message) = 0;
};
