#pragma once

#include <json/value.h>

#include <stdexcept>

namespace brindlex {
namespace detail {

// A JSON integer, not a real that happens to be whole.
inline bool isInteger(const Json::Value& value) {
    return value.type() == Json::intValue || value.type() == Json::uintValue;
}

inline bool isBoolOrInteger(const Json::Value& value) { return value.isBool() || isInteger(value); }

inline bool isNumber(const Json::Value& value) {
    return isInteger(value) || value.type() == Json::realValue;
}

// The bits of a JSON integer, of either signedness.
inline Json::UInt64 integerBits(const Json::Value& value) {
    return value.type() == Json::uintValue ? value.asLargestUInt()
                                           : static_cast<Json::UInt64>(value.asLargestInt());
}

// Throws std::runtime_error with nullText for a missing or JSON null value
// and with wrongTypeText for a value the editor cannot show.
template <typename Accepts>
void requireJson(const Json::Value* value, const char* nullText, const char* wrongTypeText,
                 Accepts accepts) {
    if (value == nullptr || value->isNull()) {
        throw std::runtime_error(nullText);
    }
    if (!accepts(*value)) {
        throw std::runtime_error(wrongTypeText);
    }
}

}  // namespace detail
}  // namespace brindlex
