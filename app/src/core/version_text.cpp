#include "core/version_text.h"

#include <cstdint>
#include <limits>

namespace {

int32_t leadingNumber(const std::string& text) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        if (value > kMax) {
            return static_cast<int32_t>(kMax);
        }
    }
    return static_cast<int32_t>(value);
}

// Splits off the text after the last of the separators: returns it and leaves
// the text before the separator in `rest` (the whole text stays when there is
// no separator).
std::string takeLast(std::string& rest, const char* separators) {
    const std::string::size_type at = rest.find_last_of(separators);
    if (at == std::string::npos) {
        return rest;
    }
    std::string last = rest.substr(at + 1);
    rest.erase(at);
    return last;
}

}  // namespace

std::string suite::versionToString(const Vantrell::Version& version) {
    return std::to_string(version.number(0)) + "." + std::to_string(version.number(1)) + "." +
           std::to_string(version.number(2)) + "." + std::to_string(version.number(3));
}

Vantrell::Version versionFromString(const std::string& text) {
    std::string rest = text;
    const std::string build = takeLast(rest, "/.");
    const std::string patch = takeLast(rest, ".");
    const std::string minor = takeLast(rest, ".");
    const std::string major = takeLast(rest, ".");
    return Vantrell::Version(leadingNumber(major), leadingNumber(minor), leadingNumber(patch),
                             leadingNumber(build));
}
