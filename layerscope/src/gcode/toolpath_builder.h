#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "gcode_line.h"
#include "layerscope/toolpath.h"

namespace layerscope {

// Follows the nozzle through the lines of a file, in order, and records
// what it prints. A file read in pieces is followed on several threads:
// buildPiece() builds what a piece prints from where its lines settle the
// nozzle's state on their own, and join() adds it after the pieces before,
// with the lines before that point followed from the true state.
class ToolpathBuilder {
public:
    void apply(const GcodeLine& line);
    void count(const LineCounts& counts);
    Toolpath finish();

    struct Piece;
    // Starts `piece` in the positioning modes it is assumed to start in
    // (GcodeLine::kAbsolute and kAbsoluteE bits, as modes() gives them).
    static void startPiece(uint8_t assumedModes, Piece& piece);
    // Builds the piece on with its next lines.
    static void buildPiece(const GcodeLine* lines, size_t n, Piece& piece);
    // Follows the piece: the same as applying every line of it, which it
    // falls back to, with the lines allLines() gives, when the piece was
    // built on a wrong assumption.
    using AllLines = std::function<const std::vector<GcodeLine>&()>;
    void join(const Piece& piece, const AllLines& allLines);
    // The positioning modes now, as buildPiece takes them.
    uint8_t modes() const;

private:
    // False when the line's coordinates are not usable; nothing changes then.
    bool moveTo(const GcodeLine& line);
    void print(double x, double y, double z);
    bool setPosition(const GcodeLine& line);
    void forgetStart() {
        startStored_ = false;
        if (path_.extrusions_ == 0) forgotStart_ = true;
    }

    Toolpath path_;
    // Where the nozzle is, in the file's coordinates: X, Y, Z, E.
    double pos_[4] = {0, 0, 0, 0};
    bool absolute_ = true;
    bool absoluteE_ = true;
    uint8_t extruder_ = 0;
    // The last stored point is the current position, so the next printed
    // line needs no start point of its own.
    bool startStored_ = false;
    bool haveLayer_ = false;
    double layerZ_ = 0;

    // What join() needs of a piece's builder, which starts with the
    // extruder, the last stored point and the layer unknown: the first
    // layer's height, whether the start point was forgotten before the first
    // printed line, and the points and extruders before the first tool
    // change.
    double firstLayerZ_ = 0;
    bool forgotStart_ = false;
    bool toolChanged_ = false;
    bool inPiece_ = false;
    size_t pointsBeforeToolChange_ = 0;
    unsigned extrudersBeforeToolChange_ = 0;
};

// What a worker thread makes of a piece: the lines before those that settle
// every coordinate wait for the true state; the rest are built.
struct ToolpathBuilder::Piece {
    std::vector<GcodeLine> prefix;
    uint8_t assumedModes = 0;
    // Bit n when axis n is known; all four once the piece is settled.
    unsigned knownAxes = 0;
    ToolpathBuilder builder;
};

}  // namespace layerscope
