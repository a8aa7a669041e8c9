/*
 * Writes version numbers as text and orders them as numbers, not as text, so 1.10 ranks above 1.9.
 */
#include "firmware/firmware_version.h"

#include <algorithm>

namespace Vantrell {

std::string versionString(const std::vector<unsigned>& version) {
    std::string text;
    for (std::size_t i = 0; i < version.size(); ++i) {
        if (i > 0) text += '.';
        text += std::to_string(version[i]);
    }
    return text;
}

int compareVersions(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
    // Keeps the loop to positions both versions have; an empty version is thus judged by length
    // alone.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace Vantrell
