// Firmware version texts and their order.
#include "firmware/firmware_version.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Version = std::vector<unsigned>;

// Each row is checked both ways round, so {1, 2} against {1, 2, 0} expects -1 and the swapped pair
// expects 1. A missing number does not count as zero: the empty version sorts below {0}.
TEST(FirmwareVersions, AreComparedNumberByNumberAndThenByLength) {
    const struct {
        Version a, b;
        int expected;
    } cases[] = {
        {{1, 2}, {1, 2, 0}, -1}, {{1, 10}, {1, 9, 9}, 1},
        {{2}, {2}, 0},           {{}, {}, 0},
        {{}, {0}, -1},           {{3}, {2, 9}, 1},
        {{1, 4}, {1, 10}, -1},   {{4294967295u}, {0, 1}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Vantrell::compareVersions(c.a, c.b), c.expected)
            << Vantrell::versionString(c.a) << " vs " << Vantrell::versionString(c.b);
        EXPECT_EQ(Vantrell::compareVersions(c.b, c.a), -c.expected)
            << Vantrell::versionString(c.b) << " vs " << Vantrell::versionString(c.a);
    }
}

TEST(FirmwareVersions, AreWrittenAsDecimalNumbersJoinedByDots) {
    EXPECT_EQ(Vantrell::versionString({7, 0, 12}), "7.0.12");
    EXPECT_EQ(Vantrell::versionString({5}), "5");
    EXPECT_EQ(Vantrell::versionString({}), "");
    // The largest 32-bit unsigned value has to come out in full, so a conversion through a signed
    // int would show up here as "-1.0".
    EXPECT_EQ(Vantrell::versionString({4294967295u, 0}), "4294967295.0");
}

}  // namespace
