/*
 * Reads single values from jsoncpp documents without raising: each function checks the type and
 * range first, and on failure returns null or false with the output untouched.
 */
#include "json_read.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace brindlex {
namespace detail {

const Json::Value* findMember(const Json::Value& json, const char* key) {
    if (!json.isObject()) {
        return nullptr;
    }
    return json.find(key, key + std::strlen(key));
}

bool readInt(const Json::Value& value, int& out) {
    // isInt also accepts a real number with a whole value in range.
    if (!value.isInt()) {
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
    // NaN makes both comparisons false and is refused by the negation. The fraction is already
    // gone, so -2147483648.5 still fits as -2147483648.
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
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

}  // namespace detail
}  // namespace brindlex
