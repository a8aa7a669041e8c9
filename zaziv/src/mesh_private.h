#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zaziv/mesh.h>

namespace LibZaziv {

struct Mesh::Private {
    std::string baseName;
    int32_t nameIndex = 0;
    std::vector<Triangle> triangles;
    // Eigen's empty box: minimum at the largest float, maximum at the lowest.
    Eigen::AlignedBox3f box;
    std::vector<IndexedMesh> connected;
};

}  // namespace LibZaziv
