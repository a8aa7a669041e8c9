/*
 * Checks the placing of boxes on a plate and of rectangles in an integer bin. Plate positions are
 * in millimetres from the centre, so the first box lands at minus half the plate; a refused box
 * shows by a line on the error stream and by untouched output fields. The bin starts at (0, 0),
 * and its tests look at the lists of used and free rectangles, which must stay consistent
 * whichever rule picks the place.
 */
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <zaziv/auto_layout.h>

#include "max_rects_packer.h"

using LibZaziv::MaxRectsPacker;
using LibZaziv::PackingBox;
using LibZaziv::PackRect;

namespace {

// A box with the given footprint and recognisable output fields.
PackingBox box(float width, float height) {
    // The marker position is one that no placed box can get here: on the widest plate that takes
    // boxes, 250, a box at x = 123 with a width of at least 5 would pass the edge at 125. Tests
    // can therefore take 123 to mean not placed.
    return PackingBox{123.0f, 456.0f, width, height, false};
}

// Lays out and returns what went to the standard error stream.
std::string layout(std::vector<PackingBox>* boxes, float plateWidth, float plateDepth,
                   float spacing) {
    testing::internal::CaptureStderr();
    LibZaziv::autoLayout2D(boxes, plateWidth, plateDepth, spacing);
    return testing::internal::GetCapturedStderr();
}

TEST(AutoLayout, PlacesSingleBoxes) {
    struct Row {
        const char* what;
        float width, height, plateWidth, plateDepth, spacing;
        float x, y;
        bool rotated;
    };
    const Row rows[] = {
        {"upright in a corner", 20, 10, 100, 100, 4, -50, -50, false},
        {"turned to fit", 10, 30, 30, 10, 0, -15, -5, true},
        {"square, fits both ways", 10, 10, 100, 100, 0, -50, -50, false},
        {"square, exactly the plate", 30, 30, 30, 30, 0, -15, -15, false},
        // Whole millimetres of a truncated micrometre grid: 100.0009 mm is
        // 100000 um, so half the plate is exactly 50 mm.
        {"plate width truncated", 100, 10, 100.0009f, 10, 0, -50, -5, false},
        {"odd plate", 1, 1, 3, 3, 0, -1, -1, false},
    };
    // Positions compare exactly because they fall on whole millimetres: half of the 3 mm plate
    // counts as 1, giving -1 and not -1.5. A turned box only gets its flag set; width and height
    // keep the values passed in, so the reader of the result must swap them.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<PackingBox> boxes = {box(row.width, row.height)};
        EXPECT_EQ(layout(&boxes, row.plateWidth, row.plateDepth, row.spacing), "");
        EXPECT_EQ(boxes[0].x, row.x);
        EXPECT_EQ(boxes[0].y, row.y);
        EXPECT_EQ(boxes[0].rotated, row.rotated);
        EXPECT_EQ(boxes[0].width, row.width);
        EXPECT_EQ(boxes[0].height, row.height);
    }
}

TEST(AutoLayout, TwoHalvesSideBySide) {
    std::vector<PackingBox> boxes = {box(50, 100), box(50, 100)};
    EXPECT_EQ(layout(&boxes, 100, 100, 0), "");
    EXPECT_EQ(boxes[0].x, -50);
    EXPECT_EQ(boxes[1].x, 0);
    EXPECT_EQ(boxes[0].y, -50);
    EXPECT_EQ(boxes[1].y, -50);
    EXPECT_FALSE(boxes[0].rotated);
    EXPECT_FALSE(boxes[1].rotated);
}

TEST(AutoLayout, SpacingIsReservedBeyondTheLastBox) {
    // The footprint plus one spacing must fit: 99 + 1 does, 99 + 2 does not.
    std::vector<PackingBox> boxes = {box(99, 99)};
    EXPECT_EQ(layout(&boxes, 100, 100, 1), "");
    EXPECT_EQ(boxes[0].x, -50);
    // A fresh box is needed because the first layout has overwritten the marker position.
    boxes = {box(99, 99)};
    EXPECT_EQ(layout(&boxes, 100, 100, 2), "Failed to pack rectangle\n");
    EXPECT_EQ(boxes[0].x, 123.0f);
}

TEST(AutoLayout, RefusedBoxesStayUnchangedAndTheRestIsPlaced) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* what;
        float width, height, spacing;
    };
    // With spacing -20 the first box comes to 10 - 20 = -10 and is refused, while the second comes
    // to 30 - 20 = 10 and is accepted. 1e9 mm is 1e12 um, far above the roughly 2.1e9 that a
    // 32-bit integer holds.
    const Row rows[] = {
        {"larger than the plate both ways", 150, 120, 0},
        {"not a number", nan, 10, 0},
        {"infinite", 10, inf, 0},
        {"negative", -10, 10, 0},
        {"negative after spacing", 10, 10, -20},
        {"too large for the micrometre grid", 1e9f, 10, 0},
        {"spacing not a number", 10, 10, nan},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<PackingBox> boxes = {box(row.width, row.height), box(30, 30)};
        const std::string err = layout(&boxes, 100, 100, row.spacing);
        const PackingBox& refused = boxes[0];
        EXPECT_EQ(refused.x, 123.0f);
        EXPECT_EQ(refused.y, 456.0f);
        EXPECT_FALSE(refused.rotated);
        // NaN differs from itself, so this is false only for the last row, where neither box can
        // be sized. In the other rows the good box gets the corner, which shows that a refused one
        // uses up no room.
        if (row.spacing == row.spacing) {
            // The good box still finds its place.
            EXPECT_EQ(err, "Failed to pack rectangle\n");
            EXPECT_EQ(boxes[1].x, -50);
            EXPECT_EQ(boxes[1].y, -50);
        } else {
            EXPECT_EQ(err, "Failed to pack rectangle\nFailed to pack rectangle\n");
        }
    }
}

TEST(AutoLayout, PlateWithoutUsableAreaRefusesEveryBox) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float plate : {0.0f, -100.0f, nan, inf, 1e12f}) {
        SCOPED_TRACE(plate);
        std::vector<PackingBox> boxes = {box(1, 1), box(2, 2)};
        EXPECT_EQ(layout(&boxes, plate, 100, 0),
                  "Failed to pack rectangle\nFailed to pack rectangle\n");
        EXPECT_EQ(boxes[0].x, 123.0f);
        EXPECT_EQ(boxes[1].y, 456.0f);
    }
}

TEST(AutoLayout, SquareBoxesAreNeverReportedTurned) {
    std::vector<PackingBox> boxes;
    for (int i = 0; i < 30; ++i) boxes.push_back(box(7 + i % 5, 7 + i % 5));
    // The returned text is ignored: a refused box would pass as well, since its flag starts out
    // false.
    layout(&boxes, 200, 50, 1);
    for (const PackingBox& b : boxes) EXPECT_FALSE(b.rotated);
}

TEST(AutoLayout, ManyBoxesDoNotOverlapAndStayOnThePlate) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> size(5, 40);
    std::vector<PackingBox> boxes;
    for (int i = 0; i < 60; ++i) {
        boxes.push_back(box(static_cast<float>(size(random)), static_cast<float>(size(random))));
    }
    const float spacing = 2;
    layout(&boxes, 250, 200, spacing);
    struct Area {
        float x0, y0, x1, y1;
    };
    std::vector<Area> placed;
    for (const PackingBox& b : boxes) {
        if (b.x == 123.0f) continue;  // not placed
        // Rebuilds the reserved area, with the spacing on the right and top only. The sides swap
        // when turned: a 10 by 30 box with spacing 2 then takes 32 by 12. Reserved areas may touch
        // but not overlap, so neighbours stay at least 2 mm apart.
        const float w = (b.rotated ? b.height : b.width) + spacing;
        const float h = (b.rotated ? b.width : b.height) + spacing;
        const Area a{b.x, b.y, b.x + w, b.y + h};
        EXPECT_GE(a.x0, -125);
        EXPECT_GE(a.y0, -100);
        EXPECT_LE(a.x1, 125);
        EXPECT_LE(a.y1, 100);
        for (const Area& o : placed) {
            const bool apart = a.x1 <= o.x0 || o.x1 <= a.x0 || a.y1 <= o.y0 || o.y1 <= a.y0;
            EXPECT_TRUE(apart);
        }
        placed.push_back(a);
    }
    // Guards against passing with few or no boxes placed, since refused ones are skipped above.
    EXPECT_GT(placed.size(), 20u);
}

bool overlaps(const PackRect& a, const PackRect& b) {
    // Strict comparisons let rectangles share an edge: one ending at x = 60 and one starting there
    // do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool contains(const PackRect& outer, const PackRect& inner) {
    // Edges may coincide, so equal rectangles contain each other and a duplicate in the free list
    // fails the test below.
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(MaxRectsPacker, EveryRuleKeepsTheFreeListMaximalAndDisjointFromUsed) {
    // The loop needs the rules to be numbered without gaps between these two.
    for (int rule = MaxRectsPacker::kBestShortSideFit; rule <= MaxRectsPacker::kContactPoint;
         ++rule) {
        SCOPED_TRACE(rule);
        MaxRectsPacker packer(1000, 800);
        std::mt19937 random(static_cast<unsigned>(rule) + 1);
        std::uniform_int_distribution<int> size(20, 300);
        for (int i = 0; i < 40; ++i) {
            // Later insertions may fail, so the result is ignored: 40 rectangles averaging 160 by
            // 160 need about 1,024,000 units, and the bin has 800,000.
            packer.insert(size(random), size(random), static_cast<MaxRectsPacker::Rule>(rule));
        }
        const auto& used = packer.usedRectangles();
        const auto& free = packer.freeRectangles();
        ASSERT_GT(used.size(), 3u);
        for (std::size_t i = 0; i < used.size(); ++i) {
            EXPECT_TRUE(contains(PackRect{0, 0, 1000, 800}, used[i]));
            for (std::size_t j = i + 1; j < used.size(); ++j) {
                EXPECT_FALSE(overlaps(used[i], used[j]));
            }
            for (const PackRect& f : free) EXPECT_FALSE(overlaps(used[i], f));
        }
        for (std::size_t i = 0; i < free.size(); ++i) {
            for (std::size_t j = 0; j < free.size(); ++j) {
                if (i != j) {
                    EXPECT_FALSE(contains(free[j], free[i]));
                }
            }
        }
    }
}

TEST(MaxRectsPacker, SplitsIntoMaximalPiecesAndFailsWithoutChange) {
    MaxRectsPacker packer(100, 50);
    const PackRect placed = packer.insert(30, 20, MaxRectsPacker::kBottomLeft);
    EXPECT_EQ(placed.x, 0);
    EXPECT_EQ(placed.y, 0);
    EXPECT_EQ(placed.width, 30);
    EXPECT_EQ(placed.height, 20);
    // Above and to the right, each spanning the whole bin the other way.
    const auto& free = packer.freeRectangles();
    // The two pieces overlap between (30, 20) and (100, 50). Free rectangles are maximal, not
    // disjoint, so one insertion may have to cut several of them.
    ASSERT_EQ(free.size(), 2u);
    EXPECT_TRUE(free[0].x == 0 && free[0].y == 20 && free[0].width == 100 && free[0].height == 30);
    EXPECT_TRUE(free[1].x == 30 && free[1].y == 0 && free[1].width == 70 && free[1].height == 50);

    // 80 exceeds the bin's 50 either way round. Failure shows as height 0, and neither list may
    // change.
    const PackRect none = packer.insert(80, 80, MaxRectsPacker::kBestShortSideFit);
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(packer.freeRectangles().size(), 2u);
    EXPECT_EQ(packer.usedRectangles().size(), 1u);
}

TEST(MaxRectsPacker, RulesChooseTheirOwnPlace) {
    // Free list after a first 60x40 placement in a 100x100 bin:
    // {0,40,100,60} above and {60,0,40,100} to the right.
    struct Row {
        MaxRectsPacker::Rule rule;
        int32_t width, height;
        PackRect expected;
    };
    const Row rows[] = {
        // 40x50: the right strip leaves 0 on its short side.
        {MaxRectsPacker::kBestShortSideFit, 40, 50, {60, 0, 40, 50}},
        // 35x55 upright: top leaves (65, 5), right leaves (5, 45) -> long
        // side 45 wins; turned 55x35 on top leaves (45, 25) -> 45 ties, short
        // side 5 is smaller than 25.
        {MaxRectsPacker::kBestLongSideFit, 35, 55, {60, 0, 35, 55}},
        // Smallest free area left: the right strip (4000) over the top (6000).
        {MaxRectsPacker::kBestAreaFit, 20, 20, {60, 0, 20, 20}},
        // Lowest top edge: the right strip starts at y = 0.
        {MaxRectsPacker::kBottomLeft, 30, 30, {60, 0, 30, 30}},
        // Most contact: turned 40x20 on the right touches the bin's right
        // and bottom sides and the first box.
        {MaxRectsPacker::kContactPoint, 20, 40, {60, 0, 40, 20}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.rule));
        MaxRectsPacker packer(100, 100);
        // The first box leaves 40 and 60 whichever way it is turned, so for all rules but the
        // bottom-left one the table depends on the upright position winning that tie.
        packer.insert(60, 40, row.rule);
        // In the contact row, touching lengths decide: turned at (60, 0) gives 40 + 20 + 20 = 80,
        // upright at the same spot only 20 + 40 = 60.
        const PackRect r = packer.insert(row.width, row.height, row.rule);
        EXPECT_EQ(r.x, row.expected.x);
        EXPECT_EQ(r.y, row.expected.y);
        EXPECT_EQ(r.width, row.expected.width);
        EXPECT_EQ(r.height, row.expected.height);
    }
}

}  // namespace
