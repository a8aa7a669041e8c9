/*
 * Turns text that arrives in pieces of any size into a toolpath. Whole lines are tokenized where
 * they lie and applied to the builder in order, while the bytes after a piece's last line end wait
 * in a carry until a later piece completes them. finish() ends a last line that has no line end,
 * takes the toolpath and starts afresh, so modes and positions do not reach the next text.
 */
#include "layerscope/gcode_parser.h"

#include <cstring>
#include <string>
#include <vector>

#include "gcode_line.h"
#include "toolpath_builder.h"

namespace layerscope {

class GcodeParser::Private {
public:
    ToolpathBuilder builder;
    std::vector<GcodeLine> lines;

    // A line cut at the end of a piece: its first bytes, and its length.
    std::string carry;
    size_t carryLength = 0;
    bool carrying = false;

    // Reads whole lines, a slice at a time.
    void read(const char* p, const char* end) {
        LineCounts counts;
        tokenizeInSlices(p, end, lines, counts, [this](const std::vector<GcodeLine>& slice) {
            for (const GcodeLine& line : slice) builder.apply(line);
        });
        builder.count(counts);
    }

    void addToCarry(const char* p, size_t n) {
        carrying = true;
        // The carry stops growing one byte past the limit while carryLength counts on, so a line
        // of a gigabyte is known to be too long at no cost in memory.
        if (carry.size() <= kMaxLineLength) {
            const size_t room = kMaxLineLength + 1 - carry.size();
            carry.append(p, n < room ? n : room);
        }
        carryLength += n;
    }

    void endCarry() {
        if (carryLength > kMaxLineLength) {
            // Known to be too long without keeping it: one ignored line.
            LineCounts counts;
            counts.lines = 1;
            counts.tooLong = 1;
            builder.count(counts);
        } else {
            carry.push_back('\n');
            read(carry.data(), carry.data() + carry.size());
        }
        carry.clear();
        carryLength = 0;
        carrying = false;
    }
};

GcodeParser::GcodeParser() : d(std::make_unique<Private>()) {}

GcodeParser::~GcodeParser() = default;

void GcodeParser::parse(const char* data, size_t size) {
    const char* p = data;
    const char* const end = data + size;
    if (d->carrying) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size));
        // The '\n' itself is left out, since endCarry() appends its own. A piece that begins with
        // '\n' adds zero bytes and just ends the carried line.
        d->addToCarry(p, size_t((nl ? nl : end) - p));
        if (!nl) return;
        d->endCarry();
        p = nl + 1;
    }
    if (p == end) return;
    const char* last = static_cast<const char*>(memrchr(p, '\n', size_t(end - p)));
    if (last) {
        d->read(p, last + 1);
        p = last + 1;
    }
    if (p < end) d->addToCarry(p, size_t(end - p));
}

Toolpath GcodeParser::finish() {
    if (d->carrying) d->endCarry();
    Toolpath result = d->builder.finish();
    d = std::make_unique<Private>();
    return result;
}

}  // namespace layerscope
