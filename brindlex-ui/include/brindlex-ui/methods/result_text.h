#pragma once

#include <json/value.h>

#include <string>

namespace brindlex {
namespace methods {
namespace qt {
namespace internal {

// The indented form of a value, for the log.
std::string styled(const Json::Value& value);
// True for a JSON integer that fits an int (a floating-point number is not
// one, whatever its value).
bool isInteger(const Json::Value& value);
// Writes one line at error severity to the global log.
void logError(const std::string& text);

}  // namespace internal
}  // namespace qt
}  // namespace methods
}  // namespace brindlex
