#pragma once

#include <json/value.h>

namespace brindlex {
namespace detail {

// Readers for JSON received from the service that never raise, whatever the
// type of the value.

// The member of an object, or null when the value is not an object or has no
// such member.
const Json::Value* findMember(const Json::Value& json, const char* key);

// A number that is a whole value within int range, as an int.
bool readInt(const Json::Value& value, int& out);

// Any number within int range, its fraction dropped.
bool readTruncatedInt(const Json::Value& value, int& out);

// A number within float range, as a float.
bool readFloat(const Json::Value& value, float& out);

}  // namespace detail
}  // namespace brindlex
