/*
 * Reads typed values out of jsoncpp documents, in two styles. The find and read functions report a
 * missing or unsuitable value by null or false and leave the output untouched, so callers can keep
 * an earlier value. The extract functions throw std::runtime_error instead; each calls
 * ensureJsonContains first and then checks the type of the value. styledText and excerptText turn
 * a value into text, the second with a bound on its length.
 */
#include "brindlex/json_extract.h"

#include <json/writer.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace brindlex {

const Json::Value* findMember(const Json::Value& json, const char* key) {
    if (!json.isObject()) {
        return nullptr;
    }
    // find returns null for an absent key, so callers can tell a missing member from one holding a
    // JSON null. The object check comes first because jsoncpp refuses the lookup on other types
    // such as arrays.
    return json.find(key, key + std::strlen(key));
}

bool readInt(const Json::Value& value, int& out, IntegerForm form) {
    // isInt also takes a real number with a whole value.
    const bool real = value.type() == Json::realValue;
    // 3.0 passes unless the form is IntegerOnly; 3.5 is refused in both forms.
    if (!value.isInt() || (real && form == IntegerForm::IntegerOnly)) {
        return false;
    }
    out = value.asInt();
    return true;
}

bool readTruncatedInt(const Json::Value& value, int& out) {
    if (value.isInt()) {
        out = value.asInt();
        return true;
    }
    if (!value.isDouble()) {
        return false;
    }
    const double number = std::trunc(value.asDouble());
    // Truncation comes before the range test, so 2147483647.9 is accepted as 2147483647 and
    // 2147483648 is refused. The test is written as a negated "inside" because comparisons with
    // NaN are false, which makes NaN fail too. Converting a double outside the range to int would
    // be undefined.
    if (!(number >= INT_MIN && number <= INT_MAX)) {
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

bool readFloat(const Json::Value& value, float& out) {
    if (!value.isNumeric()) {
        return false;
    }
    const double number = value.asDouble();
    // The range is checked on the double because converting one beyond float range is undefined:
    // 1e39 is refused here.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

std::string styledText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    const std::string text = Json::writeString(builder, value);
    const char* space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    // Text of white space alone has no first character to keep; past this point the search for the
    // last one must succeed.
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

namespace {

// Appends the value's compact text to `out` until it holds more than `limit`
// bytes; false once it does. Every level adds a byte before it goes deeper,
// so the depth of the calls is bounded by the limit too.
bool appendExcerpt(const Json::Value& value, std::string& out, std::size_t limit) {
    if (out.size() > limit) return false;
    switch (value.type()) {
        case Json::nullValue:
            out += "null";
            break;
        case Json::intValue:
            out += Json::valueToString(value.asLargestInt());
            break;
        case Json::uintValue:
            out += Json::valueToString(value.asLargestUInt());
            break;
        case Json::realValue:
            out += Json::valueToString(value.asDouble());
            break;
        case Json::booleanValue:
            out += value.asBool() ? "true" : "false";
            break;
        case Json::stringValue:
            out += Json::valueToQuotedString(value.asCString());
            break;
        case Json::arrayValue: {
            out += '[';
            const char* separator = "";
            for (const Json::Value& element : value) {
                out += separator;
                separator = ",";
                // Passing the limit stops the walk at every level at once, so a huge document
                // costs little more than its excerpt.
                if (!appendExcerpt(element, out, limit)) return false;
            }
            out += ']';
            break;
        }
        case Json::objectValue: {
            out += '{';
            const char* separator = "";
            for (auto it = value.begin(); it != value.end(); ++it) {
                out += separator;
                separator = ",";
                out += Json::valueToQuotedString(it.name().c_str());
                out += ':';
                if (!appendExcerpt(*it, out, limit)) return false;
            }
            out += '}';
            break;
        }
    }
    return out.size() <= limit;
}

}  // namespace

std::string excerptText(const Json::Value& value, std::size_t limit) {
    std::string text;
    // The limit counts bytes and excludes the mark, so a cut text is limit + 4 bytes long. With
    // limit 5, [1,2,3] is collected as "[1,2,3", cut to "[1,2," and returned as "[1,2, ...".
    if (!appendExcerpt(value, text, limit)) {
        text.resize(limit);
        text += " ...";
    }
    return text;
}

void ensureJsonContains(const Json::Value& json, const std::string& key) {
    if (!json.isObject()) {
        throw std::runtime_error("ensureJsonContains: json not an object");
    }
    // Once this has passed, the callers' json[key] refers to a real member. A member holding null
    // passes as well and is left to their type checks.
    if (!json.isMember(key)) {
        throw std::runtime_error("ensureJsonContains: " + key + " not in " + json.toStyledString());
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
        // One wrong element fails the whole call, so a caller never gets a shortened list.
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
        // The inner object is handed on as the document and the profile name as the key, so each
        // profile gets the checks of extractStringVector, and one bad profile fails them all.
        result[name] = extractStringVector(value, name);
    }
    return result;
}

}  // namespace brindlex
