#include <zaziv/auto_layout.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "max_rects_packer.h"

namespace LibZaziv {

namespace {

// Millimetres to whole micrometres, truncated toward zero. Values that are
// not numbers or do not fit the packer's integers give false.
bool toMicrometres(double millimetres, int32_t* out) {
    const double value = std::trunc(millimetres * 1000.0);
    if (!std::isfinite(value) || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    *out = static_cast<int32_t>(value);
    return true;
}

// The box plus one spacing in micrometres; false for a box that cannot be
// packed at all (a size that is negative, not a number or too large).
bool boxSize(const PackingBox& box, float spacing, int32_t* w, int32_t* h) {
    if (!(box.width >= 0.0f) || !(box.height >= 0.0f)) return false;
    if (!toMicrometres(static_cast<double>(box.width + spacing), w) ||
        !toMicrometres(static_cast<double>(box.height + spacing), h)) {
        return false;
    }
    return *w >= 0 && *h >= 0;
}

}  // namespace

void autoLayout2D(std::vector<PackingBox>* boxes, float plateWidth, float plateDepth,
                  float spacing) {
    if (!boxes) return;
    int32_t binWidth = 0;
    int32_t binHeight = 0;
    // A plate without a usable size has no room: every box fails below.
    if (!toMicrometres(static_cast<double>(plateWidth), &binWidth) ||
        !toMicrometres(static_cast<double>(plateDepth), &binHeight)) {
        binWidth = 0;
        binHeight = 0;
    }
    MaxRectsPacker packer(binWidth, binHeight);
    for (PackingBox& box : *boxes) {
        int32_t w = 0;
        int32_t h = 0;
        PackRect placed{0, 0, 0, 0};
        if (boxSize(box, spacing, &w, &h)) {
            placed = packer.insert(w, h, MaxRectsPacker::kBestShortSideFit);
        }
        if (placed.height == 0) {
            std::fputs("Failed to pack rectangle\n", stderr);
            continue;
        }
        box.x = static_cast<float>((placed.x - binWidth / 2) / 1000);
        box.y = static_cast<float>((placed.y - binHeight / 2) / 1000);
        box.rotated = placed.width != w;
    }
}

}  // namespace LibZaziv
