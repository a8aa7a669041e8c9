#pragma once

#include <simscanner/mesh.h>

#include <string>

namespace simscanner {

// Reads a binary or text STL file. Throws std::runtime_error naming the
// file when it cannot be read or is no STL.
Mesh readStl(const std::string& path);
// The same, from the file's bytes; `name` names them in errors.
Mesh parseStl(const std::string& bytes, const std::string& name);
// The bytes of a binary STL of the mesh.
std::string encodeStl(const Mesh& mesh);

}  // namespace simscanner
