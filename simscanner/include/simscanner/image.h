#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace simscanner {

// An 8-bit RGB picture, rows from the top, three bytes per pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    // Makes the picture that size (its contents undefined); keeps the
    // memory when the size stays.
    void resize(int w, int h) {
        width = w;
        height = h;
        rgb.resize(std::size_t(w) * std::size_t(h) * 3);
    }
    std::uint8_t* pixel(int x, int y) { return &rgb[(std::size_t(y) * width + x) * 3]; }
    const std::uint8_t* pixel(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

}  // namespace simscanner
