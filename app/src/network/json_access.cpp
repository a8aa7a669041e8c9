/*
 * Wraps JsonCpp so that unreadable text, missing members and wrong types end in distinct
 * exceptions. The typed readers all go through objectMember, which checks the container and looks
 * the member up, and they test the member's type before converting it.
 */
#include "network/json_access.h"

#include <json/reader.h>

namespace Vantrell {
namespace JsonAccess {

namespace {

// The member `key` of the object, which must be a number.
Json::Value numericMember(const Json::Value& value, const std::string& key) {
    Json::Value member = objectMember(value, key);
    if (!member.isNumeric()) throw TypeError(value.toStyledString());
    return member;
}

}  // namespace

Json::Value parse(const std::string& text) {
    Json::Reader reader;
    Json::Value document;
    bool parsed = false;
    try {
        parsed = reader.parse(text, document, true);
    } catch (const std::exception& e) {
        // Nesting beyond the reader's depth limit.
        throw ParseError(e.what());
    }
    if (!parsed) throw ParseError(reader.getFormattedErrorMessages());
    return document;
}

Json::Value objectMember(const Json::Value& value, const std::string& key) {
    if (!value.isObject()) throw TypeError(value.toStyledString());
    // find returns null for a missing member and inserts nothing, so a member that holds a JSON
    // null still counts as present.
    const Json::Value* member = value.find(key.data(), key.data() + key.size());
    if (member == nullptr) throw KeyError(value.toStyledString());
    return *member;
}

template <>
std::string objectMemberAs<std::string>(const Json::Value& value, const std::string& key) {
    const Json::Value member = objectMember(value, key);
    if (!member.isString()) throw TypeError(value.toStyledString());
    return member.asString();
}

template <>
unsigned objectMemberAs<unsigned>(const Json::Value& value, const std::string& key) {
    // A fraction is cut off, so 3.7 gives 3; JsonCpp itself rejects a number that does not fit,
    // such as -1.
    return numericMember(value, key).asUInt();
}

template <>
uint16_t objectMemberAs<uint16_t>(const Json::Value& value, const std::string& key) {
    const double number = numericMember(value, key).asDouble();
    // Written as a negated range so that NaN fails too. The test comes before the cut: 80.9 gives
    // 80, but 65535.5 throws.
    if (!(number >= 0.0 && number <= 65535.0)) {
        throw std::out_of_range("objectMemberAs<uint16_t>: range error");
    }
    return static_cast<uint16_t>(number);
}

}  // namespace JsonAccess
}  // namespace Vantrell
