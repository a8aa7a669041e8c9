#include "brindlex/json_extract.h"

#include <json/writer.h>

#include <stdexcept>

namespace brindlex {

std::string styledJson(const Json::Value& json) { return json.toStyledString(); }

void ensureJsonContains(const Json::Value& json, const std::string& key) {
    if (!json.isObject()) {
        throw std::runtime_error("ensureJsonContains: json not an object");
    }
    if (!json.isMember(key)) {
        throw std::runtime_error("ensureJsonContains: " + key + " not in " + styledJson(json));
    }
}

int extractInt(const Json::Value& json, const std::string& key) {
    ensureJsonContains(json, key);
    const Json::Value& value = json[key];
    if (!value.isInt()) {
        throw std::runtime_error("extractInt failed, value not an int");
    }
    return value.asInt();
}

std::string extractString(const Json::Value& json, const std::string& key) {
    ensureJsonContains(json, key);
    const Json::Value& value = json[key];
    if (!value.isString()) {
        throw std::runtime_error("extractString failed, value not a string");
    }
    return value.asString();
}

std::vector<std::string> extractStringVector(const Json::Value& json, const std::string& key) {
    ensureJsonContains(json, key);
    const Json::Value& value = json[key];
    if (!value.isArray()) {
        throw std::runtime_error("extractStringVector failed, value not an array");
    }
    std::vector<std::string> result;
    result.reserve(value.size());
    for (const Json::Value& element : value) {
        if (!element.isString()) {
            throw std::runtime_error("extractStringVector failed, array element not a string");
        }
        result.push_back(element.asString());
    }
    return result;
}

std::map<std::string, std::vector<std::string>> extractDriverProfiles(const Json::Value& json,
                                                                      const std::string& key) {
    ensureJsonContains(json, key);
    const Json::Value& value = json[key];
    if (!value.isObject()) {
        throw std::runtime_error("extractDriverProfiles failed, value not an object");
    }
    std::map<std::string, std::vector<std::string>> result;
    for (const std::string& name : value.getMemberNames()) {
        result[name] = extractStringVector(value, name);
    }
    return result;
}

}  // namespace brindlex
