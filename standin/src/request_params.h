#pragma once

#include <json/value.h>

#include <string>

// Reading a request's params in the simulated service's methods: each
// refusal is the service's InvalidParamsError naming the method and the key.
namespace standin::request {

[[noreturn]] void invalidParams(const std::string& method, const std::string& what);

// The member `key` of an object params; refuses other params and a missing key.
const Json::Value& member(const Json::Value& params, const char* key, const std::string& method);
std::string text(const Json::Value& params, const char* key, const std::string& method);
int integer(const Json::Value& params, const char* key, const std::string& method);
double number(const Json::Value& params, const char* key, const std::string& method);
bool boolean(const Json::Value& params, const char* key, const std::string& method);
const Json::Value& object(const Json::Value& params, const char* key, const std::string& method);
// An array of strings; with orNull, null is taken too.
const Json::Value& texts(const Json::Value& params, const char* key, const std::string& method,
                         bool orNull = false);

// An absolute path; refuses others.
std::string absolutePath(const Json::Value& params, const char* key, const std::string& method);

// The handle of a point cloud or mesh: an integer. The client sends null for
// none, which the service refuses with InvalidPointCloudIdError or
// InvalidMeshIdError.
int pointCloudId(const Json::Value& params, const char* key, const std::string& method);
int meshId(const Json::Value& params, const char* key, const std::string& method);

// Writes a file the service produces; a failure is the service's FileWriteError.
void writeOutput(const std::string& method, const std::string& path, const std::string& content);

}  // namespace standin::request
