#pragma once

#include <json/value.h>

#include <stdexcept>
#include <string>

// An error reply to a request, raised in the caller that waited for it. The
// error's code, message and data are kept as the peer sent them.
class JsonRpcException : public std::runtime_error {
public:
    JsonRpcException(const std::string& methodName, const Json::Value& params, int code,
                     const std::string& message, const Json::Value& data);

    const std::string& methodName() const;
    const Json::Value& params() const;
    int code() const;
    const std::string& message() const;
    const Json::Value& data() const;

private:
    std::string methodName_;
    Json::Value params_;
    int code_;
    std::string message_;
    Json::Value data_;
};
