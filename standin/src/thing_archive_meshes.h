#pragma once

#include <string>
#include <vector>

namespace standin {

// Copies the STL meshes of a thing archive (a zip file) into the folder as
// mesh0.stl, mesh1.stl, ... and returns their paths; the archive's entry
// names are never used as paths. Empty when the file is no zip file or holds
// no STL mesh. Meshes larger than 512 MB in all are not copied.
std::vector<std::string> extractArchiveMeshes(const std::string& archive,
                                              const std::string& folder);

}  // namespace standin
