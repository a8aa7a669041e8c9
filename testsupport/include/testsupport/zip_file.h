#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Writes a zip file with these entries (name, contents), deflated, for
// archives no library of the tree would write. Throws std::runtime_error
// when it cannot be written.
void writeZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace testsupport
