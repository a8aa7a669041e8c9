#include "toolpath_builder.h"

#include <cmath>
#include <limits>
#include <utility>

#include "layerscope/gcode_parser.h"

namespace layerscope {
namespace {

// Two printed lines closer in height than this lie in one layer.
constexpr double kLayerTolerance = 1e-4;

// NaN fails this test too.
inline bool usable(double v) { return std::fabs(v) <= GcodeParser::kMaxCoordinate; }

}  // namespace

void ToolpathBuilder::apply(const GcodeLine& line) {
    const uint8_t f = line.flags;
    if (f & GcodeLine::kPositioning) absolute_ = (f & GcodeLine::kAbsolute) != 0;
    if (f & GcodeLine::kExtrusion) absoluteE_ = (f & GcodeLine::kAbsoluteE) != 0;
    if (f & GcodeLine::kToolChange) {
        extruder_ = (f & GcodeLine::kSecondTool) ? ToolpathPoint::kSecondExtruder : 0;
    }
    bool usableLine = true;
    if ((f & GcodeLine::kMove) && line.axes != 0) usableLine = moveTo(line);
    if (f & GcodeLine::kSetPosition) usableLine = setPosition(line) && usableLine;
    if (!usableLine) ++path_.ignoredLines_;
}

void ToolpathBuilder::count(const LineCounts& counts) {
    path_.lines_ += counts.lines;
    path_.ignoredLines_ += counts.tooLong;
}

Toolpath ToolpathBuilder::finish() {
    Toolpath result = std::move(path_);
    *this = ToolpathBuilder();
    return result;
}

bool ToolpathBuilder::moveTo(const GcodeLine& line) {
    // Plain values rather than loops over arrays: this runs once per line of
    // files of millions of lines.
    const unsigned axes = line.axes;
    const double x = (axes & 1u) ? (absolute_ ? 0.0 : pos_[0]) + line.xyz[0] : pos_[0];
    const double y = (axes & 2u) ? (absolute_ ? 0.0 : pos_[1]) + line.xyz[1] : pos_[1];
    const double z = (axes & 4u) ? (absolute_ ? 0.0 : pos_[2]) + line.xyz[2] : pos_[2];
    const double e = (axes & 8u) ? (absoluteE_ ? 0.0 : pos_[3]) + line.e : pos_[3];
    if (!(usable(x) && usable(y) && usable(z) && usable(e))) return false;
    if (x != pos_[0] || y != pos_[1] || z != pos_[2]) {
        if (e > pos_[3]) {
            print(x, y, z);
        } else {
            startStored_ = false;
        }
        pos_[0] = x;
        pos_[1] = y;
        pos_[2] = z;
    }
    pos_[3] = e;
    return true;
}

void ToolpathBuilder::print(double x, double y, double z) {
    // Indices of points are kept in 32 bits; a file with more points than
    // that is shown up to there.
    if (path_.positions_.size() + 2 > std::numeric_limits<uint32_t>::max()) {
        ++path_.ignoredLines_;
        return;
    }
    if (!haveLayer_ || std::fabs(z - layerZ_) > kLayerTolerance) {
        const double below = haveLayer_ ? layerZ_ : 0.0;
        path_.layers_.push_back({uint32_t(path_.positions_.size()), float(z), float(z - below)});
        haveLayer_ = true;
        layerZ_ = z;
    }
    if (!startStored_) {
        ToolpathPosition& start = path_.positions_.append();
        start.x = float(pos_[0]);
        start.y = float(pos_[1]);
        start.z = float(pos_[2]);
        path_.flags_.push_back(extruder_);
    }
    ToolpathPosition& end = path_.positions_.append();
    end.x = float(x);
    end.y = float(y);
    end.z = float(z);
    path_.flags_.push_back(uint8_t(ToolpathPoint::kExtrudes | extruder_));
    startStored_ = true;
    ++path_.extrusions_;
    path_.extrudersUsed_ |= extruder_ ? 2u : 1u;
}

bool ToolpathBuilder::setPosition(const GcodeLine& line) {
    if (line.axes == 0) {
        for (double& p : pos_) p = 0;
    } else {
        double value[4];
        for (int a = 0; a < 4; ++a) {
            if (!(line.axes & (1u << a))) {
                value[a] = pos_[a];
            } else {
                value[a] = a == GcodeLine::kE ? line.e : double(line.xyz[a]);
                if (!usable(value[a])) return false;
            }
        }
        for (int a = 0; a < 4; ++a) pos_[a] = value[a];
    }
    // The same place has other coordinates now.
    if (line.axes == 0 || (line.axes & 7u) != 0) startStored_ = false;
    return true;
}

}  // namespace layerscope
