// Feeds arbitrary bytes to the G-code reader, whole, in pieces split where
// the first input bytes say, and through the file reader's worker threads,
// and checks that the three readings agree and hold together.
//   layerscope_gcode_fuzz [corpus folder] -max_len=8192

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gcode_reading.h"
#include "layerscope/gcode_parser.h"
#include "layerscope/toolpath.h"

namespace {

using layerscope::Toolpath;

void check(bool condition) {
    if (!condition) std::abort();
}

void checkWhole(const Toolpath& t, const uint8_t* data, size_t size) {
    size_t lineEnds = 0;
    for (size_t i = 0; i < size; ++i) lineEnds += data[i] == '\n';
    check(t.lineCount() == lineEnds + (size > 0 && data[size - 1] != '\n'));
    check(t.ignoredLineCount() <= t.lineCount());
    size_t extrusions = 0;
    for (size_t i = 0; i < t.pointCount(); ++i) {
        const layerscope::ToolpathPoint& p = t.point(i);
        // Every printed line has its start before it.
        if (p.extrudes()) check(i > 0);
        extrusions += p.extrudes();
        check(std::abs(p.x) <= 1e7f && std::abs(p.y) <= 1e7f && std::abs(p.z) <= 1e7f);
    }
    check(extrusions == t.extrusionCount());
    for (size_t l = 0; l < t.layerCount(); ++l) {
        check(t.layer(l).firstPoint < t.pointCount());
        check(t.layerEnd(l) > t.layer(l).firstPoint);
    }
    check(t.layerCount() == 0 || t.layer(0).firstPoint == 0);
}

bool same(const Toolpath& a, const Toolpath& b) {
    if (a.pointCount() != b.pointCount() || a.layerCount() != b.layerCount() ||
        a.lineCount() != b.lineCount() || a.ignoredLineCount() != b.ignoredLineCount() ||
        a.extrusionCount() != b.extrusionCount() || a.extrudersUsed() != b.extrudersUsed()) {
        return false;
    }
    for (size_t i = 0; i < a.pointCount(); ++i) {
        const layerscope::ToolpathPoint& p = a.point(i);
        const layerscope::ToolpathPoint& q = b.point(i);
        if (p.flags != q.flags || p.x != q.x || p.y != q.y || p.z != q.z) return false;
    }
    for (size_t l = 0; l < a.layerCount(); ++l) {
        if (a.layer(l).firstPoint != b.layer(l).firstPoint || a.layer(l).z != b.layer(l).z ||
            a.layer(l).height != b.layer(l).height) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);

    layerscope::GcodeParser parser;
    parser.parse(text, size);
    const Toolpath whole = parser.finish();
    checkWhole(whole, data, size);

    // Pieces of a length the first byte gives.
    const size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    for (size_t at = 0; at < size; at += piece) {
        parser.parse(text + at, std::min(piece, size - at));
    }
    check(same(parser.finish(), whole));

    // The same bytes as a file, taken apart by worker threads.
    const int fd = memfd_create("gcode", MFD_CLOEXEC);
    if (fd < 0) return 0;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, text + written, size - written);
        if (n <= 0) break;
        written += size_t(n);
    }
    if (written == size) {
        // Each worker builds what its pieces print from where their lines
        // settle the nozzle; joined in order they must make the same.
        layerscope::PieceReading reading;
        reading.pieceSize = piece;
        reading.workers = 2 + (size > 1 ? data[1] % 3 : 0);
        check(same(layerscope::readGcodeDescriptor(fd, "fuzz", reading, {}, nullptr), whole));
    }
    ::close(fd);
    return 0;
}
