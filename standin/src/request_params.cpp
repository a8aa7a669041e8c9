#include "request_params.h"

#include "file_output.h"
#include "wire.h"

#include <exception>

namespace standin::request {

void invalidParams(const std::string& method, const std::string& what) {
    throw ServiceFault(kInvalidParams, "InvalidParamsError", method + ": " + what);
}

const Json::Value& member(const Json::Value& params, const char* key, const std::string& method) {
    if (!params.isObject()) {
        invalidParams(method, "params must be an object");
    }
    if (!params.isMember(key)) {
        invalidParams(method, std::string("\"") + key + "\" is missing");
    }
    return params[key];
}

std::string text(const Json::Value& params, const char* key, const std::string& method) {
    const Json::Value& value = member(params, key, method);
    if (!value.isString()) {
        invalidParams(method, std::string("\"") + key + "\" must be a string");
    }
    return value.asString();
}

int integer(const Json::Value& params, const char* key, const std::string& method) {
    const Json::Value& value = member(params, key, method);
    if (!value.isInt()) {
        invalidParams(method, std::string("\"") + key + "\" must be an integer");
    }
    return value.asInt();
}

void writeOutput(const std::string& method, const std::string& path, const std::string& content) {
    try {
        writeFileAtomically(path, content);
    } catch (const std::exception& e) {
        throw ServiceFault(kServiceError, "FileWriteError", method + ": " + e.what());
    }
}

}  // namespace standin::request
