#pragma once

#include <cstddef>
#include <cstdint>

#include "layerscope/chunked_array.h"

namespace layerscope {

class ToolpathBuilder;

// A place the nozzle reaches, in millimetres.
struct ToolpathPosition {
    float x;
    float y;
    float z;
};

// One point of a toolpath. An extruding point is joined by a printed line to
// the point before it; a travel point only marks where the next printed line
// starts.
struct ToolpathPoint {
    static constexpr uint8_t kExtrudes = 0x01;
    static constexpr uint8_t kSecondExtruder = 0x02;

    float x;
    float y;
    float z;
    uint8_t flags;

    bool extrudes() const { return (flags & kExtrudes) != 0; }
    // 0 for T0, 1 for T1.
    int extruder() const { return (flags & kSecondExtruder) ? 1 : 0; }
};

// A layer: the points from firstPoint up to the next layer's first point.
struct ToolpathLayer {
    uint32_t firstPoint;
    // The height of the layer's first printed line.
    float z;
    // z minus the z of the layer before (of the plate, 0, for the first
    // layer). A file that prints downwards gives negative heights.
    float height;
};

// What a G-code file prints: the points in the order the nozzle reaches
// them, grouped into layers in file order. Made by GcodeParser and
// readGcodeFile.
class Toolpath {
public:
    // Blocks of whole huge pages: 3 of positions, 1 of flags.
    using Positions = ChunkedArray<ToolpathPosition, 19>;
    using Flags = ChunkedArray<uint8_t, 21>;
    using Layers = ChunkedArray<ToolpathLayer, 12>;

    size_t pointCount() const { return positions_.size(); }
    ToolpathPoint point(size_t i) const {
        const ToolpathPosition& p = positions_[i];
        return {p.x, p.y, p.z, flags_[i]};
    }
    // The points' positions and flags (ToolpathPoint::kExtrudes and
    // kSecondExtruder) block by block, for walking millions of them.
    const Positions& positions() const { return positions_; }
    const Flags& flags() const { return flags_; }

    size_t layerCount() const { return layers_.size(); }
    const ToolpathLayer& layer(size_t i) const { return layers_[i]; }
    // One past the layer's last point.
    size_t layerEnd(size_t i) const {
        return i + 1 < layers_.size() ? layers_[i + 1].firstPoint : positions_.size();
    }

    // Printed lines, that is extruding points.
    size_t extrusionCount() const { return extrusions_; }
    // Bit 0 when T0 printed something, bit 1 when T1 did.
    unsigned extrudersUsed() const { return extrudersUsed_; }

    // Lines of the file, the last one counted even without a line end.
    size_t lineCount() const { return lines_; }
    // Lines left out: moves to coordinates beyond 10 km or too long to be
    // written as a number, and lines longer than the reader takes.
    size_t ignoredLineCount() const { return ignoredLines_; }

    // Heap bytes held by the points and layers.
    size_t memoryBytes() const {
        return positions_.memoryBytes() + flags_.memoryBytes() + layers_.memoryBytes();
    }

private:
    friend class ToolpathBuilder;

    Positions positions_;
    Flags flags_;
    Layers layers_;
    size_t extrusions_ = 0;
    unsigned extrudersUsed_ = 0;
    size_t lines_ = 0;
    size_t ignoredLines_ = 0;
};

}  // namespace layerscope
