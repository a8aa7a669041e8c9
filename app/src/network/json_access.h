#pragma once

#include <json/value.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Vantrell {
namespace JsonAccess {

// The document text could not be read as JSON; the text is the reader's
// formatted error messages.
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An object lacks the member asked for; the text is the object as styled JSON.
class KeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value is not of the type asked for; the text is the value (or the object
// holding the member) as styled JSON.
class TypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the text as one JSON document, comments kept. Throws ParseError.
Json::Value parse(const std::string& text);

// The member `key` of the object `value`. Throws TypeError when the value is
// no object and KeyError when the member is missing.
Json::Value objectMember(const Json::Value& value, const std::string& key);

// The member `key` of the object as T. Missing members and non-objects throw
// as objectMember does; a member of the wrong type throws TypeError with the
// object's text. Defined for std::string, unsigned (any number is read as
// one) and uint16_t (a number beyond 0..65535 throws std::out_of_range
// "objectMemberAs<uint16_t>: range error").
template <typename T>
T objectMemberAs(const Json::Value& value, const std::string& key);

template <>
std::string objectMemberAs<std::string>(const Json::Value& value, const std::string& key);
template <>
unsigned objectMemberAs<unsigned>(const Json::Value& value, const std::string& key);
template <>
uint16_t objectMemberAs<uint16_t>(const Json::Value& value, const std::string& key);

}  // namespace JsonAccess
}  // namespace Vantrell

// The access functions under the JSON library's namespace, where the code
// that reads documents looks for them.
namespace Json {
using Vantrell::JsonAccess::KeyError;
using Vantrell::JsonAccess::objectMember;
using Vantrell::JsonAccess::objectMemberAs;
using Vantrell::JsonAccess::parse;
using Vantrell::JsonAccess::ParseError;
using Vantrell::JsonAccess::TypeError;
}  // namespace Json
