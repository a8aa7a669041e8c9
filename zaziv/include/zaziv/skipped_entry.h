#pragma once

#include <string>

namespace LibZaziv {

// A part of a thing archive that reading left out while reading the rest:
// the thing then lacks what this names.
struct SkippedEntry {
    enum Reason : int {
        kUnreadableEntry = 0,  // the zip entry's data is damaged or cannot be read
        kInvalidInstance = 1,  // an instance without a mesh name or with a bad construction
        kMissingMesh = 2,      // the mesh entry an instance names is not in the archive
        kUnreadableMesh = 3,   // the mesh entry holds no mesh that can be read
    };

    Reason reason;
    // The zip entry's name (empty when even that could not be read), or the
    // key of the instance in the manifest.
    std::string name;

    // For people: entry "cube.stl" is damaged, instance "instance2" is
    // malformed, mesh entry "cube.stl" is missing, mesh entry "cube.stl"
    // holds no readable mesh.
    std::string description() const;
};

}  // namespace LibZaziv
