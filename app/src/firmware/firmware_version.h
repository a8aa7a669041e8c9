#pragma once

#include <string>
#include <vector>

namespace Vantrell {

// The numbers in decimal joined by "." ("7.0.12"); empty for no numbers.
std::string versionString(const std::vector<unsigned>& version);

// -1 when a is older than b, 1 when newer, 0 when equal. Numbers are compared
// from the most significant on; when one version is the start of the other,
// the shorter one is older ([1, 2] before [1, 2, 0]).
int compareVersions(const std::vector<unsigned>& a, const std::vector<unsigned>& b);

}  // namespace Vantrell
