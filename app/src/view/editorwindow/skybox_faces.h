#pragma once

// The geometry of the sky cube, shared by the view that draws it and the
// program that paints the built-in sky pictures (so that their edges meet).
//
// Corner k of the cube with half size s is (±s, ±s, ±s): bit 0 of k gives the
// sign of x, bit 1 of y, bit 2 of z (set: +s, clear: −s). Each face is one
// quad of four (texture coordinate, corner) vertices, textured with the
// picture of its side (the sides in the preferences' order: front, left,
// back, right, top, bottom). A texture coordinate t = 1 is the top row of the
// picture.
namespace skybox {

struct TexCoord {
    float s;
    float t;
};

constexpr TexCoord kT0{1, 1};
constexpr TexCoord kT1{0, 1};
constexpr TexCoord kT2{1, 0};
constexpr TexCoord kT3{0, 0};

struct Vertex {
    TexCoord texCoord;
    int corner;
};

struct Face {
    int side;
    Vertex vertices[4];
};

// In drawing order: y = +s, x = −s, y = −s, x = +s, z = +s, z = −s.
constexpr Face kFaces[6] = {
    {0, {{kT1, 6}, {kT0, 7}, {kT2, 3}, {kT3, 2}}}, {1, {{kT2, 2}, {kT3, 0}, {kT1, 4}, {kT0, 6}}},
    {2, {{kT3, 1}, {kT1, 5}, {kT0, 4}, {kT2, 0}}}, {3, {{kT3, 3}, {kT1, 7}, {kT0, 5}, {kT2, 1}}},
    {4, {{kT1, 4}, {kT3, 6}, {kT2, 7}, {kT0, 5}}}, {5, {{kT0, 0}, {kT2, 2}, {kT3, 3}, {kT1, 1}}},
};

// The sign (+1 or −1) of an axis (0 x, 1 y, 2 z) at a corner.
constexpr float cornerSign(int corner, int axis) { return (corner >> axis) & 1 ? 1.0f : -1.0f; }

}  // namespace skybox
