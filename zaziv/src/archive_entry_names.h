#pragma once

#include <string>
#include <vector>

namespace LibZaziv {

// The archive entry name of each mesh, in the order given: the mesh name
// followed by ".stl", made safe for unzip tools (no separators, drive colons
// or zero bytes, so no absolute path and no ".." component) and unique: a
// later mesh whose name is already taken gets " (N)" before ".stl".
std::vector<std::string> assignEntryNames(const std::vector<std::string>& meshNames);

}  // namespace LibZaziv
