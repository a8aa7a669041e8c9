#pragma once

#include <zaziv/vertex.h>

namespace LibZaziv {

// Corners run counter-clockwise seen from the side the normal points to.
struct Triangle {
    Vertex vertices[3];
    float normal[3];
};

}  // namespace LibZaziv
