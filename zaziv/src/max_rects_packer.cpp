/*
 * Packs rectangles into one bin by keeping a list of free rectangles that may overlap each other.
 * An insertion scores both orientations in each free rectangle, takes the lowest score, then cuts
 * the chosen area out of every free rectangle it meets and prunes those lying inside others.
 * Placed rectangles are kept too, since the contact rule measures against them. Edge sums are
 * widened to 64 bits before adding, so they can't overflow.
 */
#include "max_rects_packer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace LibZaziv {

namespace {

// Intervals that merely touch give 0: for 0..10 and 10..20 the result is 10 - 10.
int64_t commonIntervalLength(int64_t start1, int64_t end1, int64_t start2, int64_t end2) {
    if (end1 < start2 || end2 < start1) return 0;
    return std::min(end1, end2) - std::max(start1, start2);
}

// Shared edges count as inside, so two equal rectangles contain each other; pruneFreeList relies
// on its test order to keep one of them.
bool isContainedIn(const PackRect& a, const PackRect& b) {
    return a.x >= b.x && a.y >= b.y && int64_t{a.x} + a.width <= int64_t{b.x} + b.width &&
           int64_t{a.y} + a.height <= int64_t{b.y} + b.height;
}

}  // namespace

MaxRectsPacker::MaxRectsPacker(int32_t binWidth, int32_t binHeight)
    : binWidth_(binWidth), binHeight_(binHeight) {
    // The whole bin starts as the single free rectangle.
    free_.push_back(PackRect{0, 0, binWidth, binHeight});
}

// Sums the border length the candidate shares with the bin walls and with placed rectangles. A 20
// x 10 candidate at the origin of an empty 100 x 50 bin scores 10 + 20 = 30.
int64_t MaxRectsPacker::contactPointScore(const PackRect& c) const {
    const int64_t left = c.x, right = int64_t{c.x} + c.width;
    const int64_t bottom = c.y, top = int64_t{c.y} + c.height;
    int64_t result = 0;
    // A candidate spanning the full width touches both walls but adds its height once.
    if (left == 0 || right == binWidth_) result += c.height;
    if (bottom == 0 || top == binHeight_) result += c.width;
    for (const PackRect& u : used_) {
        const int64_t uLeft = u.x, uRight = int64_t{u.x} + u.width;
        const int64_t uBottom = u.y, uTop = int64_t{u.y} + u.height;
        // Lying on the same line is not enough: the overlap along it may still be 0.
        if (uLeft == right || uRight == left) {
            result += commonIntervalLength(uBottom, uTop, bottom, top);
        }
        if (uBottom == top || uTop == bottom) {
            result += commonIntervalLength(uLeft, uRight, left, right);
        }
    }
    return result;
}

// Lower is better, with the second number breaking ties. A 30 x 40 candidate in a 100 x 50 free
// rectangle leaves 70 and 10, so the short side rule gives {10, 70} and the long side rule {70,
// 10}.
MaxRectsPacker::Score MaxRectsPacker::score(const PackRect& c, const PackRect& f, Rule rule) const {
    const int64_t leftoverX = std::llabs(int64_t{f.width} - c.width);
    const int64_t leftoverY = std::llabs(int64_t{f.height} - c.height);
    const int64_t shortSide = std::min(leftoverX, leftoverY);
    const int64_t longSide = std::max(leftoverX, leftoverY);
    switch (rule) {
        case kBestShortSideFit:
            return Score{shortSide, longSide};
        case kBestLongSideFit:
            return Score{longSide, shortSide};
        case kBestAreaFit:
            return Score{int64_t{f.width} * f.height - int64_t{c.width} * c.height, shortSide};
        case kBottomLeft:
            // Prefers the lowest top edge, then the smallest x.
            return Score{int64_t{c.y} + c.height, c.x};
        case kContactPoint:
            // Larger contact is better; scores are minimised.
            return Score{-contactPointScore(c), 0};
    }
    return Score{0, 0};
}

PackRect MaxRectsPacker::insert(int32_t width, int32_t height, Rule rule) {
    PackRect best{0, 0, 0, 0};
    bool found = false;
    Score bestScore{std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()};
    const int32_t orientations[2][2] = {{width, height}, {height, width}};
    for (const PackRect& f : free_) {
        for (const auto& size : orientations) {
            if (f.width < size[0] || f.height < size[1]) continue;
            // Candidates sit only at the free rectangle's minimum x and y corner.
            const PackRect candidate{f.x, f.y, size[0], size[1]};
            const Score s = score(candidate, f, rule);
            // Strict comparison keeps the first of equal scores, so the order of the free list and
            // upright before turned decide ties.
            if (!found || s.primary < bestScore.primary ||
                (s.primary == bestScore.primary && s.secondary < bestScore.secondary)) {
                best = candidate;
                bestScore = s;
                found = true;
            }
        }
    }
    if (!found) return PackRect{0, 0, 0, 0};

    // Split every free rectangle the placed one overlaps. The pieces are
    // appended behind the old entries and are not split again.
    const std::size_t before = free_.size();
    // Marks by index, for old entries only; the appended pieces already lie outside the placed
    // rectangle.
    std::vector<bool> split(before, false);
    for (std::size_t i = 0; i < before; ++i) {
        const PackRect f = free_[i];  // a copy: splitting appends to free_
        split[i] = splitFreeRectangle(f, best);
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < free_.size(); ++i) {
        if (i < before && split[i]) continue;
        free_[out++] = free_[i];
    }
    free_.resize(out);
    pruneFreeList();
    // Added after scoring, so a rectangle never counts as its own contact.
    used_.push_back(best);
    return best;
}

// Appends up to four pieces of f, each running the full width or height of f, and returns true if
// f must go. Placing 30 x 40 at the origin of a 100 x 50 f leaves 100 x 10 above and 70 x 50 to
// the right, which share a 70 x 10 corner. Touching edges are no overlap, so f then stays whole.
bool MaxRectsPacker::splitFreeRectangle(const PackRect& f, const PackRect& u) {
    const int64_t fRight = int64_t{f.x} + f.width, fTop = int64_t{f.y} + f.height;
    const int64_t uRight = int64_t{u.x} + u.width, uTop = int64_t{u.y} + u.height;
    if (u.x >= fRight || uRight <= f.x || u.y >= fTop || uTop <= f.y) return false;

    if (u.x < fRight && uRight > f.x) {
        if (u.y > f.y && u.y < fTop) {
            PackRect below = f;
            below.height = u.y - f.y;
            free_.push_back(below);
        }
        if (uTop < fTop) {
            PackRect above = f;
            above.y = static_cast<int32_t>(uTop);
            above.height = static_cast<int32_t>(fTop - uTop);
            free_.push_back(above);
        }
    }
    if (u.y < fTop && uTop > f.y) {
        if (u.x > f.x && u.x < fRight) {
            PackRect left = f;
            left.width = u.x - f.x;
            free_.push_back(left);
        }
        if (uRight < fRight) {
            PackRect right = f;
            right.x = static_cast<int32_t>(uRight);
            right.width = static_cast<int32_t>(fRight - uRight);
            free_.push_back(right);
        }
    }
    return true;
}

// Needed because splitting overlapping free rectangles can yield pieces that lie inside others.
void MaxRectsPacker::pruneFreeList() {
    // Compare every pair; of two equal rectangles the earlier one goes.
    // Removed entries are only marked, then the list is closed up in order.
    const std::size_t count = free_.size();
    std::vector<bool> removed(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        if (removed[i]) continue;
        for (std::size_t j = i + 1; j < count; ++j) {
            if (removed[j]) continue;
            if (isContainedIn(free_[i], free_[j])) {
                removed[i] = true;
                // Whatever entry i contains also lies in entry j, so stopping here loses no
                // removal.
                break;
            }
            if (isContainedIn(free_[j], free_[i])) removed[j] = true;
        }
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!removed[i]) free_[out++] = free_[i];
    }
    free_.resize(out);
}

}  // namespace LibZaziv
