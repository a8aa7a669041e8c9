#pragma once

namespace LibZaziv {

// One footprint for the plate packer, in millimetres. The caller sets width
// (along x) and height (the depth, along y); the packer sets x, y and rotated.
struct PackingBox {
    float x;
    float y;
    float width;
    float height;
    bool rotated;
};

}  // namespace LibZaziv
