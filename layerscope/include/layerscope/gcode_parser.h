#pragma once

#include <cstddef>
#include <memory>

#include "layerscope/toolpath.h"

namespace layerscope {

// Turns G-code text into a Toolpath, fed in pieces of any size.
//
// Understood: G0 and G1 moves; G90 and G91 (absolute and relative X, Y, Z and
// E); M82 and M83 (absolute and relative E alone); G92 (set the current
// position of the axes given, of every axis without any); T0 and T1 on a line
// of their own (tool change). Everything else is skipped, as are comments
// (";" to the line end, "(" to ")"), line numbers and checksums ("*" to the
// line end). Letters may be lower case and words need no spaces between them.
//
// A move prints when E grows. A printed line at a Z other than the current
// layer's starts a new layer, so lifts between prints start none.
//
// Hostile text costs time in proportion to its length and memory in
// proportion to the moves it holds: a line longer than kMaxLineLength is
// ignored without being kept, and a move to a coordinate that is not finite
// or lies beyond kMaxCoordinate is ignored.
class GcodeParser {
public:
    static constexpr size_t kMaxLineLength = 64 * 1024;
    static constexpr double kMaxCoordinate = 1e7;

    GcodeParser();
    ~GcodeParser();
    GcodeParser(const GcodeParser&) = delete;
    GcodeParser& operator=(const GcodeParser&) = delete;

    // Reads the complete lines of the piece; a line cut at its end waits for
    // the next piece.
    void parse(const char* data, size_t size);
    // Reads the last line even without a line end and hands the toolpath
    // over. The parser starts afresh afterwards.
    Toolpath finish();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace layerscope
