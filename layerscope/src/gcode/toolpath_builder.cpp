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
        if (inPiece_ && !toolChanged_) {
            toolChanged_ = true;
            pointsBeforeToolChange_ = path_.positions_.size();
            extrudersBeforeToolChange_ = path_.extrudersUsed_;
            path_.extrudersUsed_ = 0;
        }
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

uint8_t ToolpathBuilder::modes() const {
    return uint8_t((absolute_ ? GcodeLine::kAbsolute : 0) |
                   (absoluteE_ ? GcodeLine::kAbsoluteE : 0));
}

namespace {

// Follows the lines from the modes given and the positions whose bits are
// set in *known until every coordinate is known, as moves in absolute
// positioning and G92 make it; returns how many lines that took, n when
// they do not settle, and the state they leave.
size_t settle(const GcodeLine* lines, size_t n, bool* absolute, bool* absoluteE, double pos[4],
              unsigned* knownAxes) {
    unsigned known = *knownAxes;
    for (size_t i = 0; i < n; ++i) {
        const GcodeLine& line = lines[i];
        const uint8_t f = line.flags;
        if (f & GcodeLine::kPositioning) *absolute = (f & GcodeLine::kAbsolute) != 0;
        if (f & GcodeLine::kExtrusion) *absoluteE = (f & GcodeLine::kAbsoluteE) != 0;
        const unsigned axes = line.axes;
        if ((f & GcodeLine::kMove) && axes != 0) {
            // As ToolpathBuilder::moveTo computes it, where it can be.
            double to[4];
            bool computable = true, fine = true;
            for (unsigned a = 0; a < 4; ++a) {
                if (!(axes & (1u << a))) {
                    to[a] = pos[a];
                    continue;
                }
                const bool abs = a == GcodeLine::kE ? *absoluteE : *absolute;
                const double v = a == GcodeLine::kE ? line.e : double(line.xyz[a]);
                if (!abs && !(known & (1u << a))) {
                    computable = false;
                    continue;
                }
                to[a] = (abs ? 0.0 : pos[a]) + v;
                fine = fine && usable(to[a]);
            }
            if (!computable) {
                // Moved or not, these axes are where nobody knows.
                known &= ~axes;
            } else if (fine) {
                for (unsigned a = 0; a < 4; ++a) pos[a] = to[a];
                known |= axes;
            }
        }
        if (f & GcodeLine::kSetPosition) {
            if (axes == 0) {
                for (unsigned a = 0; a < 4; ++a) pos[a] = 0;
                known = 15;
            } else {
                bool fine = true;
                double to[4];
                for (unsigned a = 0; a < 4; ++a) {
                    to[a] = !(axes & (1u << a))  ? pos[a]
                            : a == GcodeLine::kE ? line.e
                                                 : double(line.xyz[a]);
                    fine = fine && usable(to[a]);
                }
                if (fine) {
                    for (unsigned a = 0; a < 4; ++a) pos[a] = to[a];
                    known |= axes;
                }
            }
        }
        if (known == 15) {
            *knownAxes = known;
            return i + 1;
        }
    }
    *knownAxes = known;
    return n;
}

}  // namespace

void ToolpathBuilder::startPiece(uint8_t assumedModes, Piece& piece) {
    ToolpathBuilder& b = piece.builder;
    b.path_.positions_.clear();
    b.path_.flags_.clear();
    b.path_.layers_.clear();
    b.path_.extrusions_ = 0;
    b.path_.extrudersUsed_ = 0;
    b.path_.lines_ = 0;
    b.path_.ignoredLines_ = 0;
    b.absolute_ = (assumedModes & GcodeLine::kAbsolute) != 0;
    b.absoluteE_ = (assumedModes & GcodeLine::kAbsoluteE) != 0;
    for (double& p : b.pos_) p = 0;
    b.extruder_ = 0;
    b.startStored_ = false;
    b.haveLayer_ = false;
    b.layerZ_ = 0;
    b.firstLayerZ_ = 0;
    b.forgotStart_ = false;
    b.toolChanged_ = false;
    b.inPiece_ = true;
    b.pointsBeforeToolChange_ = 0;
    b.extrudersBeforeToolChange_ = 0;
    piece.prefix.clear();
    piece.assumedModes = assumedModes;
    piece.knownAxes = 0;
}

void ToolpathBuilder::buildPiece(const GcodeLine* lines, size_t n, Piece& piece) {
    ToolpathBuilder& b = piece.builder;
    size_t i = 0;
    if (piece.knownAxes != 15) {
        i = settle(lines, n, &b.absolute_, &b.absoluteE_, b.pos_, &piece.knownAxes);
        piece.prefix.insert(piece.prefix.end(), lines, lines + i);
    }
    for (; i < n; ++i) b.apply(lines[i]);
}

void ToolpathBuilder::join(const Piece& piece, const AllLines& allLines) {
    // A piece that started in other modes than assumed, or that cannot be
    // joined as built, is followed line by line.
    const bool modesHeld = modes() == piece.assumedModes;
    for (const GcodeLine& line : piece.prefix) apply(line);
    if (piece.knownAxes != 15) return;
    const ToolpathBuilder& b = piece.builder;
    const Toolpath& p = b.path_;
    // The piece's first layer continues the layer before when their heights
    // are that close; its later layers were told apart from that height.
    const bool merge =
        !p.layers_.empty() && haveLayer_ && std::fabs(b.firstLayerZ_ - layerZ_) <= kLayerTolerance;
    const bool exact =
        modesHeld && (!merge || b.firstLayerZ_ == layerZ_) &&
        path_.positions_.size() + p.positions_.size() + 2 <= std::numeric_limits<uint32_t>::max();
    if (!exact) {
        const std::vector<GcodeLine>& lines = allLines();
        for (size_t i = piece.prefix.size(); i < lines.size(); ++i) apply(lines[i]);
        return;
    }

    // The piece's first point starts its first printed line; the last point
    // stored may be there already.
    const size_t first = p.extrusions_ > 0 && !b.forgotStart_ && startStored_ ? 1 : 0;
    const size_t base = path_.positions_.size();
    path_.positions_.append(p.positions_, first);
    path_.flags_.append(p.flags_, first);
    const size_t offset = base - first;
    // The points before the piece's first tool change are the extruder's
    // that was in use.
    const size_t before = b.toolChanged_ ? b.pointsBeforeToolChange_ : p.positions_.size();
    if (extruder_ != 0) {
        for (size_t k = first; k < before; ++k) path_.flags_[offset + k] |= extruder_;
    }
    const unsigned usedBefore = b.toolChanged_ ? b.extrudersBeforeToolChange_ : p.extrudersUsed_;
    path_.extrudersUsed_ |= (extruder_ != 0 ? usedBefore << 1 : usedBefore);
    if (b.toolChanged_) path_.extrudersUsed_ |= p.extrudersUsed_;

    for (size_t l = merge ? 1 : 0; l < p.layers_.size(); ++l) {
        ToolpathLayer layer = p.layers_[l];
        if (l == 0) {
            layer.firstPoint = uint32_t(base);
            layer.height = float(b.firstLayerZ_ - (haveLayer_ ? layerZ_ : 0.0));
        } else {
            layer.firstPoint = uint32_t(offset + layer.firstPoint);
        }
        path_.layers_.push_back(layer);
    }
    path_.extrusions_ += p.extrusions_;
    path_.ignoredLines_ += p.ignoredLines_;

    for (int a = 0; a < 4; ++a) pos_[a] = b.pos_[a];
    absolute_ = b.absolute_;
    absoluteE_ = b.absoluteE_;
    if (b.toolChanged_) extruder_ = b.extruder_;
    if (p.extrusions_ > 0 || b.forgotStart_) startStored_ = b.startStored_;
    if (!p.layers_.empty()) {
        haveLayer_ = true;
        layerZ_ = b.layerZ_;
    }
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
            forgetStart();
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
        if (path_.layers_.empty()) firstLayerZ_ = z;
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
    if (line.axes == 0 || (line.axes & 7u) != 0) forgetStart();
    return true;
}

}  // namespace layerscope
