/*
 * Turns members of a JSON params object into typed values, or refuses the request by throwing a
 * ServiceFault. The typed readers all go through member, which checks the object and the key, and
 * then check the type before converting. Handles have a refusal of their own for null, and failed
 * file writes become service faults too, so a method can call these helpers in sequence without
 * testing results.
 */
#include "request_params.h"

#include "file_output.h"
#include "wire.h"

#include <algorithm>
#include <exception>

namespace standin::request {

void invalidParams(const std::string& method, const std::string& what) {
    throw ServiceFault(kInvalidParams, "InvalidParamsError", method + ": " + what);
}

// The result refers into params, so it is good only as long as params lives and is not changed.
// The object test comes first because isMember and the indexing below need an object.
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
    // isInt looks at the value, not just the type: a number too large for an int is refused, while
    // 5.0 is taken as 5.
    if (!value.isInt()) {
        invalidParams(method, std::string("\"") + key + "\" must be an integer");
    }
    return value.asInt();
}

double number(const Json::Value& params, const char* key, const std::string& method) {
    const Json::Value& value = member(params, key, method);
    // Whole numbers are taken as well as fractions, so 1 and 1.0 read alike.
    if (!value.isNumeric()) {
        invalidParams(method, std::string("\"") + key + "\" must be a number");
    }
    return value.asDouble();
}

bool boolean(const Json::Value& params, const char* key, const std::string& method) {
    const Json::Value& value = member(params, key, method);
    if (!value.isBool()) {
        invalidParams(method, std::string("\"") + key + "\" must be true or false");
    }
    return value.asBool();
}

const Json::Value& object(const Json::Value& params, const char* key, const std::string& method) {
    const Json::Value& value = member(params, key, method);
    if (!value.isObject()) {
        invalidParams(method, std::string("\"") + key + "\" must be an object");
    }
    return value;
}

const Json::Value& texts(const Json::Value& params, const char* key, const std::string& method,
                         bool orNull) {
    const Json::Value& value = member(params, key, method);
    // all_of holds for an empty array, so [] passes; a caller that needs at least one text checks
    // that itself.
    const bool ok =
        (orNull && value.isNull()) ||
        (value.isArray() && std::all_of(value.begin(), value.end(),
                                        [](const Json::Value& v) { return v.isString(); }));
    if (!ok) {
        invalidParams(method, std::string("\"") + key + "\" must be an array of strings" +
                                  (orNull ? " or null" : ""));
    }
    return value;
}

// A relative path is refused because it would depend on the working directory of the process:
// "out.ply" fails, "/tmp/out.ply" passes.
std::string absolutePath(const Json::Value& params, const char* key, const std::string& method) {
    const std::string path = text(params, key, method);
    if (path.empty() || path[0] != '/') {
        invalidParams(method, std::string("\"") + key + "\" must be an absolute path");
    }
    return path;
}

namespace {

// Reads a handle for both kinds of object; errorName and what supply the parts that differ. It
// checks only the form of the handle, not that such an object exists.
int handle(const Json::Value& params, const char* key, const std::string& method,
           const char* errorName, const char* what) {
    const Json::Value& value = member(params, key, method);
    // Null is tested before the type, since isInt is false for null and the request would
    // otherwise be refused as InvalidParamsError.
    if (value.isNull()) {
        throw ServiceFault(kServiceError, errorName, method + ": \"" + key + "\" names no " + what);
    }
    if (!value.isInt()) {
        invalidParams(method, std::string("\"") + key + "\" must be an integer or null");
    }
    return value.asInt();
}

}  // namespace

int pointCloudId(const Json::Value& params, const char* key, const std::string& method) {
    return handle(params, key, method, "InvalidPointCloudIdError", "point cloud");
}

int meshId(const Json::Value& params, const char* key, const std::string& method) {
    return handle(params, key, method, "InvalidMeshIdError", "mesh");
}

// Any std::exception from the write is rethrown as a ServiceFault that keeps its message, with the
// method name in front.
void writeOutput(const std::string& method, const std::string& path, const std::string& content) {
    try {
        writeFileAtomically(path, content);
    } catch (const std::exception& e) {
        throw ServiceFault(kServiceError, "FileWriteError", method + ": " + e.what());
    }
}

}  // namespace standin::request
