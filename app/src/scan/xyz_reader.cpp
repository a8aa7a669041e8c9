#include "scan/xyz_reader.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Scan {

namespace {

using Point = brindlex::ScanPoint;

// Bytes read at a time; each block is shared out among the threads.
constexpr std::size_t kBlockSize = std::size_t(4) << 20;
// Blocks smaller than this are parsed on the calling thread alone.
constexpr std::size_t kThreadedMinimum = std::size_t(256) << 10;
// Lines quoted in an error are cut to this many bytes.
constexpr std::size_t kQuotedLength = 120;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The field as QString::toFloat reads it: the slow path, for whatever the
// fast one does not take (exponents far out, long mantissas, "nan", text).
float slowField(const char* begin, const char* end) {
    return QString::fromUtf8(begin, int(end - begin)).toFloat();
}

// Exact powers of ten as doubles.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A decimal number [+-]digits[.digits][(e|E)[+-]digits] with at most 15
// significant digits and a power within the exact table: the double of
// mantissa / 10^k (or * 10^k) is then correctly rounded, as QString::toDouble
// gives it, and so is the float made of it, as QString::toFloat does.
// Anything else goes the slow way, with the same result.
float parseField(const char* begin, const char* end) {
    const char* p = begin;
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    std::uint64_t mantissa = 0;
    int digits = 0;
    int scale = 0;
    bool any = false;
    for (; p != end && unsigned(*p - '0') < 10; ++p, any = true) {
        if (mantissa == 0 && *p == '0') continue;
        if (++digits > 15) return slowField(begin, end);
        mantissa = mantissa * 10 + unsigned(*p - '0');
    }
    if (p != end && *p == '.') {
        ++p;
        for (; p != end && unsigned(*p - '0') < 10; ++p, any = true) {
            --scale;
            if (mantissa == 0 && *p == '0') continue;
            if (++digits > 15) return slowField(begin, end);
            mantissa = mantissa * 10 + unsigned(*p - '0');
        }
    }
    if (!any) return slowField(begin, end);
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '-' || *p == '+')) negativeExponent = *p++ == '-';
        if (p == end) return slowField(begin, end);
        int exponent = 0;
        for (; p != end && unsigned(*p - '0') < 10; ++p) {
            if (exponent > 1000) return slowField(begin, end);
            exponent = exponent * 10 + int(*p - '0');
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    if (p != end || scale < -22 || scale > 22) return slowField(begin, end);
    double value = double(mantissa);
    value = scale < 0 ? value / kPowers[-scale] : value * kPowers[scale];
    if (value > double(std::numeric_limits<float>::max())) return slowField(begin, end);
    return float(negative ? -value : value);
}

// What one piece of the text gave: its points, its line count, and the
// first bad line, if any.
struct PieceResult {
    std::vector<Point> points;
    std::size_t lines = 0;
    bool failed = false;
    std::size_t failedLine = 0;  // within the piece, from 0
    std::string failedText;
};

// The common field, read in one pass: [+-]digits[.digits] with at most 15
// digits in all and no exponent, ending at `end` or at the first byte that
// is not part of it. Sets `value` and returns where it stopped; returns null
// when the field is not of that form (the caller then reads the line the
// general way).
const char* quickField(const char* p, const char* end, float& value) {
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    std::uint64_t mantissa = 0;
    int digits = 0;
    int scale = 0;
    for (; p != end && unsigned(*p - '0') < 10; ++p, ++digits) {
        mantissa = mantissa * 10 + unsigned(*p - '0');
    }
    if (p != end && *p == '.') {
        ++p;
        for (; p != end && unsigned(*p - '0') < 10; ++p, ++digits, --scale) {
            mantissa = mantissa * 10 + unsigned(*p - '0');
        }
    }
    if (digits == 0 || digits > 15) return nullptr;
    if (p != end && (*p == 'e' || *p == 'E')) return nullptr;
    const double magnitude = scale == 0 ? double(mantissa) : double(mantissa) / kPowers[-scale];
    value = float(negative ? -magnitude : magnitude);
    return p;
}

// Reads a line of six quick fields separated by single spaces and ended by
// "\n", "\r\n" or `end`; returns the start of the next line, or null when
// the line is of another form.
const char* quickLine(const char* p, const char* end, Point& point) {
    float values[6];
    for (int i = 0; i < 6; ++i) {
        p = quickField(p, end, values[i]);
        if (!p) return nullptr;
        if (i < 5) {
            if (p == end || *p != ' ') return nullptr;
            ++p;
        }
    }
    if (p != end && *p == '\r') ++p;
    if (p != end) {
        if (*p != '\n') return nullptr;
        ++p;
    }
    point = Point{values[0], values[1], values[2], values[3], values[4], values[5]};
    return p;
}

// Parses the whole lines of [begin, end) (the last one may lack its line
// feed). Lines as the service writes them are read in one pass; any other
// line, blank or bad or of unusual numbers, the general way.
void parsePiece(const char* begin, const char* end, PieceResult& result) {
    result.points.clear();
    result.lines = 0;
    result.failed = false;
    for (const char* line = begin; line < end; ++result.lines) {
        Point quick;
        if (const char* next = quickLine(line, end, quick)) {
            result.points.push_back(quick);
            line = next;
            continue;
        }
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', end - line));
        if (!lineEnd) lineEnd = end;
        const char* next = lineEnd + 1;
        const char* last = lineEnd;
        if (last != line && last[-1] == '\r') --last;
        if (std::all_of(line, last, isBlank)) {
            line = next;
            continue;
        }
        float values[6];
        int fields = 0;
        const char* field = line;
        while (true) {
            const char* space = static_cast<const char*>(std::memchr(field, ' ', last - field));
            const char* fieldEnd = space ? space : last;
            if (fields < 6) values[fields] = parseField(field, fieldEnd);
            ++fields;
            if (!space) break;
            field = space + 1;
        }
        if (fields != 6) {
            result.failed = true;
            result.failedLine = result.lines;
            result.failedText.assign(line, std::min<std::size_t>(last - line, kQuotedLength));
            if (std::size_t(last - line) > kQuotedLength) result.failedText += "...";
            return;
        }
        result.points.push_back(
            Point{values[0], values[1], values[2], values[3], values[4], values[5]});
        line = next;
    }
}

// Splits [begin, end) into up to `count` pieces ending at line feeds.
std::vector<const char*> pieceBounds(const char* begin, const char* end, std::size_t count) {
    std::vector<const char*> bounds{begin};
    const std::size_t step = std::size_t(end - begin) / count;
    for (std::size_t i = 1; i < count; ++i) {
        const char* from = std::max(bounds.back(), begin + i * step);
        const char* feed = static_cast<const char*>(std::memchr(from, '\n', end - from));
        if (!feed) break;
        bounds.push_back(feed + 1);
    }
    bounds.push_back(end);
    return bounds;
}

class Reader {
public:
    explicit Reader(std::size_t fileSize)
        : fileSize_(fileSize),
          threads_(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)),
          pieces_(threads_) {}

    // Parses the whole lines of a block; returns false at a bad line.
    bool parse(const char* begin, const char* end) {
        const std::size_t wanted = std::size_t(end - begin) < kThreadedMinimum ? 1 : threads_;
        const std::vector<const char*> bounds = pieceBounds(begin, end, wanted);
        const std::size_t count = bounds.size() - 1;
        std::vector<std::thread> helpers;
        for (std::size_t i = 1; i < count; ++i) {
            helpers.emplace_back(parsePiece, bounds[i], bounds[i + 1], std::ref(pieces_[i]));
        }
        parsePiece(bounds[0], bounds[1], pieces_[0]);
        for (std::thread& helper : helpers) helper.join();
        std::size_t adding = 0;
        for (std::size_t i = 0; i < count; ++i) adding += pieces_[i].points.size();
        reserveFor(adding, std::size_t(end - begin));
        for (std::size_t i = 0; i < count; ++i) {
            if (!append(pieces_[i])) return false;
        }
        return true;
    }

    std::vector<Point> take() { return std::move(points_); }

    std::size_t failedLine() const { return failedLine_; }
    const std::string& failedText() const { return failedText_; }

private:
    bool append(const PieceResult& piece) {
        if (piece.failed) {
            failedLine_ = lines_ + piece.failedLine + 1;
            failedText_ = piece.failedText;
            return false;
        }
        lines_ += piece.lines;
        points_.insert(points_.end(), piece.points.begin(), piece.points.end());
        return true;
    }

    // The first block tells how many points the file holds: room for that
    // many (and a little more) is made once, so that the list is neither
    // copied as it grows nor left at twice its size. Should the guess fall
    // short, the room grows by a quarter at a time.
    void reserveFor(std::size_t adding, std::size_t blockBytes) {
        const std::size_t needed = points_.size() + adding;
        if (needed <= points_.capacity()) return;
        std::size_t room = std::max(needed, points_.capacity() + points_.capacity() / 4);
        if (points_.capacity() == 0 && blockBytes > 0 && fileSize_ > blockBytes) {
            const double share = double(fileSize_) / double(blockBytes);
            room = std::max(needed, std::size_t(share * double(adding) * 1.02) + 1024);
        }
        points_.reserve(room);
    }

    std::size_t fileSize_;
    unsigned threads_;
    std::vector<PieceResult> pieces_;
    std::vector<Point> points_;
    std::size_t lines_ = 0;
    std::size_t failedLine_ = 0;
    std::string failedText_;
};

}  // namespace

std::vector<Point> readXyzPoints(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("Failed to open XYZ file");
    Reader reader(std::size_t(std::max<qint64>(file.size(), 0)));
    // The block, with the unfinished last line of the block before it in
    // front.
    std::vector<char> buffer(kBlockSize);
    std::size_t held = 0;
    bool first = true;
    bool ok = true;
    while (ok) {
        if (held == buffer.size()) buffer.resize(buffer.size() * 2);  // a very long line
        const qint64 got = file.read(buffer.data() + held, qint64(buffer.size() - held));
        if (got < 0) throw std::runtime_error("Failed to open XYZ file");
        const bool atEnd = got == 0;
        held += std::size_t(got);
        const char* begin = buffer.data();
        if (first && held >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) begin += 3;
        first = first && held < 3 && !atEnd;
        const char* end = buffer.data() + held;
        // Whole lines only, unless the file ended.
        const char* cut = end;
        if (!atEnd) {
            cut = begin;
            for (const char* p = end; p != begin; --p) {
                if (p[-1] == '\n') {
                    cut = p;
                    break;
                }
            }
        }
        ok = reader.parse(begin, cut);
        const std::size_t rest = std::size_t(end - cut);
        std::memmove(buffer.data(), cut, rest);
        held = rest;
        if (atEnd) break;
    }
    if (!ok) {
        throw std::runtime_error("Failed to parse: " + reader.failedText() + " (line " +
                                 std::to_string(reader.failedLine()) + ")");
    }
    return reader.take();
}

}  // namespace Scan
