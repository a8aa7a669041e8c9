#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace layerscope {

// What one line of G-code asks of the reader, with the modes its G90, G91,
// M82 and M83 leave, since a move on the same line uses those.
struct GcodeLine {
    enum Flag : uint8_t {
        kMove = 0x01,         // G0 or G1
        kSetPosition = 0x02,  // G92
        kPositioning = 0x04,  // G90 or G91 seen; kAbsolute tells which came last
        kAbsolute = 0x08,
        kExtrusion = 0x10,  // G90, G91, M82 or M83 seen; kAbsoluteE tells which came last
        kAbsoluteE = 0x20,
        kToolChange = 0x40,  // T0 or T1 alone on its line; kSecondTool tells which
        kSecondTool = 0x80,
    };
    enum Axis { kX = 0, kY = 1, kZ = 2, kE = 3 };

    uint8_t flags;
    // Bit n when axis n was given.
    uint8_t axes;
    // X, Y and Z are drawn in single precision anyway; E stays double, since
    // an absolute E of thousands of millimetres grows by hundredths.
    float xyz[3];
    double e;
};

// Lines seen and lines left out for their length.
struct LineCounts {
    size_t lines = 0;
    size_t tooLong = 0;
};

// Appends what the lines in [begin, end) ask for; lines that ask nothing
// add nothing. Every line of the text, the last one too, ends in '\n'.
void tokenizeLines(const char* begin, const char* end, std::vector<GcodeLine>& out,
                   LineCounts& counts);

// tokenizeLines a slice of whole lines at a time, calling use() with each
// slice's lines, so that a large text needs no large list of lines.
template <typename Use>
void tokenizeInSlices(const char* p, const char* end, std::vector<GcodeLine>& lines,
                      LineCounts& counts, Use use) {
    constexpr size_t kSlice = 64 * 1024;
    while (p < end) {
        const char* stop = end;
        if (size_t(end - p) > kSlice) {
            stop =
                static_cast<const char*>(std::memchr(p + kSlice, '\n', size_t(end - p) - kSlice)) +
                1;
        }
        lines.clear();
        tokenizeLines(p, stop, lines, counts);
        use(lines);
        p = stop;
    }
}

}  // namespace layerscope
