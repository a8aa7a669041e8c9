#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <zaziv/mesh.h>

struct aiScene;

namespace LibZaziv {

struct Mesh::Private {
    std::string baseName;
    int32_t nameIndex = 0;
    std::vector<Triangle> triangles;
    // Eigen's empty box: minimum at the largest float, maximum at the lowest.
    Eigen::AlignedBox3f box;
    std::vector<IndexedMesh> connected;

    // The file import (mesh_import.cpp). Each fills `connected` and then
    // rebuilds `mesh` from it, named `name`; what cannot be read leaves the
    // mesh empty. A mesh too large for the memory left throws MemoryError,
    // before anything is read where its triangle count tells, else before
    // its parts are built.
    static void readFromFileName(Mesh& mesh, const std::string& path, const std::string& name);
    static void readFromMemory(Mesh& mesh, const std::vector<char>& data, const std::string& name,
                               const std::string& formatHint);
    // A binary STL whose header starts with "solid", which the STL reader
    // takes for ASCII: read again with that word replaced.
    static void readBadBinarySTL(Mesh& mesh, const std::string& path, const std::string& name);
    // Appends the connected parts of every mesh of the scene; parts that
    // would need more memory than is left throw MemoryError naming `name`
    // before they are built. The scene is released before the parts are.
    void meshFromScene(std::unique_ptr<aiScene> scene, const std::string& name);
};

}  // namespace LibZaziv
