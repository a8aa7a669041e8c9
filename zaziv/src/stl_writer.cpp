/*
 * Turns triangles into STL bytes, binary or text. Both record writers pass each triangle through a
 * FacetSource, which yields the normal and corners to write, and collect the output in a buffer
 * that is flushed in batches. A binary file needs writeBinaryHeader first, with a count equal to
 * the records that follow.
 */
#include "stl_writer.h"

#include <cfloat>
#include <cstring>
#include <locale>
#include <ostream>
#include <sstream>

namespace LibZaziv {
namespace stl {

namespace {

// A triangle ready to be written: normal and three corners.
struct Facet {
    float normal[3];
    float corners[3][3];
};

// Without a transform the stored normal and corners are copied as they are. With one the corners
// are moved and the stored normal is ignored, since rotation or uneven scale can make it wrong.
class FacetSource {
public:
    FacetSource(const Transform* transform) : placed_(transform != nullptr) {
        if (transform) affine_ = transform->asAffine3f();
    }

    Facet operator()(const Triangle& t) const {
        Facet f;
        if (!placed_) {
            for (int i = 0; i < 3; ++i) {
                f.normal[i] = t.normal[i];
                f.corners[i][0] = t.vertices[i].x;
                f.corners[i][1] = t.vertices[i].y;
                f.corners[i][2] = t.vertices[i].z;
            }
            return f;
        }
        Eigen::Vector3f p[3];
        for (int i = 0; i < 3; ++i) {
            p[i] = affine_ * Eigen::Vector3f(t.vertices[i].x, t.vertices[i].y, t.vertices[i].z);
            f.corners[i][0] = p[i].x();
            f.corners[i][1] = p[i].y();
            f.corners[i][2] = p[i].z();
        }
        // Corners (0,0,0), (2,0,0) and (0,2,0) give (0,0,4), which is divided by its length 4 to
        // (0,0,1). A length at or below FLT_EPSILON is not divided, so a collapsed triangle keeps
        // a near-zero normal instead of NaN.
        Eigen::Vector3f n = (p[1] - p[0]).cross(p[2] - p[0]);
        const float length = n.norm();
        if (length > FLT_EPSILON) n /= length;
        f.normal[0] = n.x();
        f.normal[1] = n.y();
        f.normal[2] = n.z();
        return f;
    }

private:
    bool placed_;
    Eigen::Affine3f affine_;
};

// Shifts put the lowest byte first on any host, as binary STL wants: 258 becomes 2, 1, 0, 0.
void putUint32(char* at, uint32_t value) {
    at[0] = static_cast<char>(value & 0xffu);
    at[1] = static_cast<char>((value >> 8) & 0xffu);
    at[2] = static_cast<char>((value >> 16) & 0xffu);
    at[3] = static_cast<char>((value >> 24) & 0xffu);
}

void putFloat(char* at, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putUint32(at, bits);
}

}  // namespace

void writeBinaryHeader(std::ostream* out, uint32_t triangleCount) {
    // Zero-filled, so the title is already padded and the count at offset 80 is all that remains
    // to be set.
    char header[kHeaderSize + 4] = {};
    static const char kTitle[] = "libzaziv_export";
    std::memcpy(header, kTitle, sizeof kTitle - 1);
    putUint32(header + kHeaderSize, triangleCount);
    out->write(header, sizeof header);
}

void writeBinaryRecords(std::ostream* out, const std::vector<Triangle>& triangles,
                        const Transform* transform) {
    const FacetSource facet(transform);
    constexpr std::size_t kBatch = 4096;
    // The size is a whole number of records, 4096 * 50 = 204800 bytes, so the buffer fills exactly
    // and the equality test below is enough.
    std::vector<char> buffer(kBatch * kRecordSize);
    std::size_t used = 0;
    for (const Triangle& t : triangles) {
        const Facet f = facet(t);
        char* at = buffer.data() + used;
        // Normal at 0, corners at 12, 24 and 36, two attribute bytes at 48; the last z starts at
        // 12 + 24 + 8 = 44.
        for (int i = 0; i < 3; ++i) putFloat(at + 4 * i, f.normal[i]);
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < 3; ++i) putFloat(at + 12 + 12 * c + 4 * i, f.corners[c][i]);
        }
        at[48] = 0;
        at[49] = 0;
        used += kRecordSize;
        if (used == buffer.size()) {
            out->write(buffer.data(), static_cast<std::streamsize>(used));
            used = 0;
        }
    }
    if (used) out->write(buffer.data(), static_cast<std::streamsize>(used));
}

void writeAsciiRecords(std::ostream* out, const std::vector<Triangle>& triangles,
                       const Transform* transform) {
    const FacetSource facet(transform);
    // Numbers in the stream's default format with the classic locale, so a
    // program's own locale never turns the decimal point into a comma.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    std::size_t pending = 0;
    for (const Triangle& t : triangles) {
        const Facet f = facet(t);
        text << " facet normal " << f.normal[0] << ' ' << f.normal[1] << ' ' << f.normal[2]
             << "\n  outer loop\n";
        for (int c = 0; c < 3; ++c) {
            text << "    vertex " << f.corners[c][0] << ' ' << f.corners[c][1] << ' '
                 << f.corners[c][2] << '\n';
        }
        text << "  endloop\n endfacet\n";
        if (++pending == 1024) {
            *out << text.str();
            // Empties the text but keeps the locale set above.
            text.str(std::string());
            pending = 0;
        }
    }
    if (pending) *out << text.str();
}

}  // namespace stl
}  // namespace LibZaziv
