/*
 * Takes G-code text apart into GcodeLine records in one pass, without copying it. tokenizeLines
 * goes from letter to letter, readNumber gets the value behind each, and the line's flags gather
 * what it asks for. Where a line repeats an axis, the later value replaces the earlier one.
 * Nothing is carried from one line to the next, so a text may be split at line ends and its parts
 * tokenized separately.
 */
#include <cmath>
#include <cstring>

#include "gcode_line.h"
#include "layerscope/gcode_parser.h"

namespace layerscope {
namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// 10^22 is the largest power of ten a double holds exactly, so scaling a mantissa below 2^53 by a
// table entry rounds only once.
constexpr long kExactPowers = 22;

// The text ends every line in '\n', which stops every scan below without a
// bounds check.
inline bool isDigit(char c) { return unsigned(c - '0') < 10u; }

// A number as G-code writes it: sign, digits, point, digits; no exponent,
// since "E" is the extruder axis. Only the first 19 significant digits are
// kept, so a number of a million digits costs its length in time and
// nothing in memory. Returns null when there is no digit.
inline const char* readNumber(const char* p, double* value) {
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    // Nineteen digits stay below 10^19 and so fit in 64 bits; a twentieth could overflow.
    uint64_t mantissa = 0;
    int significant = 0;
    long exponent = 0;
    const char* start = p;
    while (isDigit(*p)) {
        if (significant < 19) {
            mantissa = mantissa * 10 + unsigned(*p - '0');
            // Leading zeros leave the mantissa at 0 and are not counted: 0.00012 gives mantissa 12
            // and exponent -5.
            significant += mantissa != 0;
        } else {
            // A dropped integer digit still makes the number ten times larger; a dropped fraction
            // digit below changes nothing.
            ++exponent;
        }
        ++p;
    }
    const char* integerEnd = p;
    if (*p == '.') {
        ++p;
        const char* fraction = p;
        while (isDigit(*p)) {
            if (significant < 19) {
                mantissa = mantissa * 10 + unsigned(*p - '0');
                significant += mantissa != 0;
                --exponent;
            }
            ++p;
        }
        // "5." and ".5" are numbers, a point alone is not.
        if (p == fraction && integerEnd == start) return nullptr;
    } else if (p == start) {
        return nullptr;
    }
    double v = double(mantissa);
    if (exponent < 0) {
        // Dividing by an exact 10^n is closer than multiplying by 10^-n, which a double cannot
        // hold exactly: 1.25 is 125 / 100.
        v = exponent >= -kExactPowers ? v / kPow10[-exponent]
                                      : v / std::pow(10.0, double(-exponent));
    } else if (exponent > 0) {
        v = exponent <= kExactPowers ? v * kPow10[exponent] : v * std::pow(10.0, double(exponent));
    }
    *value = negative ? -v : v;
    return p;
}

constexpr unsigned letter(char c) { return unsigned(c - 'a'); }

}  // namespace

void tokenizeLines(const char* p, const char* end, std::vector<GcodeLine>& out,
                   LineCounts& counts) {
    while (p < end) {
        const char* const lineStart = p;
        // xyz and e are set only along with their bits in axes, so whoever reads them must test
        // axes first.
        GcodeLine line;
        line.flags = 0;
        line.axes = 0;
        // A T word beside a G or M code is that command's parameter (which
        // extruder to heat, say), not a tool change.
        bool command = false;
        long tool = -1;
        for (;;) {
            const char c = *p;
            // Setting bit 0x20 folds upper case into lower, and the unsigned difference puts
            // anything below 'a' far above 25, so one comparison finds the letters.
            const unsigned l = unsigned((c | 0x20) - 'a');
            if (l < 26u) {
                double v;
                const char* next = readNumber(p + 1, &v);
                // The number must follow its letter directly: "X 5" gives no X, and its 5 is
                // skipped like any other byte.
                if (!next) {
                    ++p;
                    continue;
                }
                p = next;
                switch (l) {
                    case letter('x'):
                    case letter('y'):
                    case letter('z'): {
                        const unsigned axis = l - letter('x');
                        line.xyz[axis] = float(v);
                        line.axes |= uint8_t(1u << axis);
                        break;
                    }
                    case letter('e'):
                        line.e = v;
                        line.axes |= uint8_t(1u << GcodeLine::kE);
                        break;
                    case letter('g'):
                        command = true;
                        // G1.5 is not G1, nor G92.1 G92.
                        if (v == 0 || v == 1) {
                            line.flags |= GcodeLine::kMove;
                        } else if (v == 90 || v == 91) {
                            // The last mode on the line wins, so older bits are cleared first. G90
                            // and G91 set the extruder's mode too: "G90 M83" leaves E relative,
                            // "M83 G90" leaves it absolute.
                            line.flags = uint8_t(
                                (line.flags & ~(GcodeLine::kAbsolute | GcodeLine::kAbsoluteE)) |
                                GcodeLine::kPositioning | GcodeLine::kExtrusion |
                                (v == 90 ? GcodeLine::kAbsolute | GcodeLine::kAbsoluteE : 0));
                        } else if (v == 92) {
                            line.flags |= GcodeLine::kSetPosition;
                        }
                        break;
                    case letter('m'):
                        command = true;
                        if (v == 82 || v == 83) {
                            line.flags = uint8_t((line.flags & ~GcodeLine::kAbsoluteE) |
                                                 GcodeLine::kExtrusion |
                                                 (v == 82 ? GcodeLine::kAbsoluteE : 0));
                        }
                        break;
                    case letter('t'):
                        // Any other number takes back an earlier T word, so "T0 T5" changes no
                        // tool.
                        tool = v == 0 ? 0 : v == 1 ? 1 : -1;
                        break;
                    default:
                        break;
                }
                continue;
            }
            if (c == '\n') break;
            if (c == ';' || c == '*') {
                p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
                break;
            }
            if (c == '(') {
                ++p;
                while (*p != ')' && *p != '\n') ++p;
                // A parenthesis left open ends with its line; the '\n' stays for the outer loop to
                // find.
                if (*p == ')') ++p;
                continue;
            }
            ++p;
        }
        ++counts.lines;
        // The length leaves out the '\n', as GcodeParser's carry does, so a line is judged alike
        // however the text was cut.
        if (size_t(p - lineStart) > GcodeParser::kMaxLineLength) {
            ++counts.tooLong;
        } else {
            if (!command && tool >= 0) {
                line.flags |= GcodeLine::kToolChange | (tool == 1 ? GcodeLine::kSecondTool : 0);
            }
            // A line of coordinates without a G word, such as "X10 Y5", has no flag and is
            // dropped, though it was counted.
            if (line.flags != 0) out.push_back(line);
        }
        ++p;  // the '\n'
    }
}

}  // namespace layerscope
