#pragma once

#include <json/value.h>

#include <stdexcept>
#include <string>

namespace standin {

// Error codes of the replies.
enum ErrorCode {
    kParseError = -32700,
    kInvalidRequest = -32600,
    kMethodNotFound = -32601,
    kInvalidParams = -32602,
    kServiceError = -32000,
};

// A refusal of the service: becomes an error reply whose "data" names the
// error both at "data.name" and at "data.exception.name".
class ServiceFault : public std::runtime_error {
public:
    ServiceFault(int code, std::string name, const std::string& message,
                 Json::Value extraData = Json::Value(Json::objectValue))
        : std::runtime_error(message),
          code_(code),
          name_(std::move(name)),
          extraData_(std::move(extraData)) {}

    int code() const { return code_; }
    const std::string& name() const { return name_; }
    const Json::Value& extraData() const { return extraData_; }

private:
    int code_;
    std::string name_;
    Json::Value extraData_;
};

namespace wire {

Json::Value success(const Json::Value& id, const Json::Value& result);
Json::Value error(const Json::Value& id, const ServiceFault& fault);
Json::Value notification(const std::string& method, const Json::Value& params);

// Compact text of one document, without the line feed.
std::string compact(const Json::Value& document);
// Strict parse; returns false for anything that is not one JSON value.
bool parse(const std::string& text, Json::Value& out);

}  // namespace wire
}  // namespace standin
