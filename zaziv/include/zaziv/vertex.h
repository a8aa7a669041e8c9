/*
 * A bare coordinate triple; Triangle stores three of them as its corners.
 */
#pragma once

namespace LibZaziv {

struct Vertex {
    float x;
    float y;
    float z;
};

}  // namespace LibZaziv
