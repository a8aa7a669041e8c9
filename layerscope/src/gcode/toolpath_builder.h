#pragma once

#include "gcode_line.h"
#include "layerscope/toolpath.h"

namespace layerscope {

// Follows the nozzle through the lines of a file, in order, and records
// what it prints.
class ToolpathBuilder {
public:
    void apply(const GcodeLine& line);
    void count(const LineCounts& counts);
    Toolpath finish();

private:
    // False when the line's coordinates are not usable; nothing changes then.
    bool moveTo(const GcodeLine& line);
    void print(double x, double y, double z);
    bool setPosition(const GcodeLine& line);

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
};

}  // namespace layerscope
