#pragma once

#include <cstdint>
#include <vector>

namespace LibZaziv {

// A rectangle of the packer, in integer micrometres.
struct PackRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Maximal-rectangles bin packer: keeps the list of maximal free rectangles of
// the bin and places each new rectangle in one of them by a choice rule.
class MaxRectsPacker {
public:
    enum Rule {
        kBestShortSideFit = 0,
        kBestLongSideFit = 1,
        kBestAreaFit = 2,
        kBottomLeft = 3,
        kContactPoint = 4,
    };

    MaxRectsPacker(int32_t binWidth, int32_t binHeight);

    // Places a rectangle upright or turned. Returns the placed rectangle, or
    // one of height 0 (and changes nothing) when it fits nowhere.
    PackRect insert(int32_t width, int32_t height, Rule rule);

    const std::vector<PackRect>& usedRectangles() const { return used_; }
    const std::vector<PackRect>& freeRectangles() const { return free_; }

private:
    struct Score {
        int64_t primary;
        int64_t secondary;
    };

    Score score(const PackRect& candidate, const PackRect& freeRect, Rule rule) const;
    int64_t contactPointScore(const PackRect& candidate) const;
    bool splitFreeRectangle(const PackRect& freeRect, const PackRect& placed);
    void pruneFreeList();

    int32_t binWidth_;
    int32_t binHeight_;
    std::vector<PackRect> used_;
    std::vector<PackRect> free_;
};

}  // namespace LibZaziv
