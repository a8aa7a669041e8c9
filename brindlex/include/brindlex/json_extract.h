#pragma once

#include <map>
#include <string>
#include <vector>

#include <json/value.h>

namespace brindlex {

// Strict readers of one member of a JSON object received from the service.
// Each raises std::runtime_error with a fixed text when the value is not an
// object, lacks the key or holds a member of another type.

// The value must be an object holding the key.
void ensureJsonContains(const Json::Value& json, const std::string& key);

int extractInt(const Json::Value& json, const std::string& key);
std::string extractString(const Json::Value& json, const std::string& key);
std::vector<std::string> extractStringVector(const Json::Value& json, const std::string& key);

// An object whose members are arrays of strings, as a map from member name to
// the strings.
std::map<std::string, std::vector<std::string>> extractDriverProfiles(const Json::Value& json,
                                                                      const std::string& key);

// The JSON as indented text, for log entries and messages.
std::string styledJson(const Json::Value& json);

}  // namespace brindlex
