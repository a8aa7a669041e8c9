#pragma once

#include <cstdint>

namespace LibZaziv {

// Three indices into a list of Vertex.
struct IndexedTriangle {
    uint32_t indices[3];
};

}  // namespace LibZaziv
