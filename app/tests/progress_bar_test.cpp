#include <view/progress_bar.h>
#include <view/pulse.h>

#include <app_support/program_home.h>
#include "printer_fixtures.h"
#include "test_clock.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;
using printertest::grab;
using printertest::rgba;

const char kWhite[] = "255,255,255,255";
const char kRed[] = "255,0,0,255";
const char kBlack[] = "0,0,0,255";
const char kDark[] = "64,64,64,255";
const char kLight[] = "128,128,128,255";

TEST(PulseTest, TicksThroughItsStepsAfterTheDelayAndWaitsAgainOnRestart) {
    apptest::TestClock clock;
    Pulse pulse(4, 60, 15, clock);
    std::vector<int> steps;
    QObject::connect(&pulse, &Pulse::pulse, [&](int step) { steps.push_back(step); });
    EXPECT_EQ(pulse.steps(), 4);
    EXPECT_EQ(pulse.phase(), -1);

    // Nothing before the delay; then ticking, the first step one interval
    // later.
    clock.advance(59ms);
    EXPECT_EQ(pulse.phase(), -1);
    clock.advance(1ms);
    EXPECT_EQ(pulse.phase(), 0);
    EXPECT_TRUE(steps.empty());
    clock.advance(15ms);
    EXPECT_EQ(steps, (std::vector<int>{0}));
    // Five steps, 0 to 4, then from 0 again, one per interval: the delay
    // no longer starts the ticks over.
    clock.advance(6 * 15ms);
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(pulse.phase(), 2);

    pulse.restart();
    EXPECT_EQ(pulse.phase(), -1);
    steps.clear();
    clock.advance(59ms);
    EXPECT_EQ(pulse.phase(), -1);
    clock.advance(1ms + 2 * 15ms);
    EXPECT_EQ(steps, (std::vector<int>{0, 1}));
}

// The colour of a pixel of the bar as painted now.
std::string pixel(ProgressBar& bar, int x, int y) { return rgba(grab(&bar).pixelColor(x, y)); }

TEST(ProgressBarTest, FillsRedInProportionWithinTheOutline) {
    apptest::ProgramHome home;
    ProgressBar bar(false, nullptr);
    bar.resize(101, 20);
    EXPECT_EQ(bar.minimumHeight(), 20);
    EXPECT_EQ(bar.maximumHeight(), 20);
    EXPECT_EQ(bar.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(bar.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(bar.progress(), 0.0);

    struct Case {
        double progress;
        int x;
        const char* colour;
    };
    const Case cases[] = {
        // Nothing red while empty.
        {0.0, 2, kWhite},
        {0.0, 50, kWhite},
        // Half of 101 pixels: red up to x = 49.
        {0.5, 2, kRed},
        {0.5, 49, kRed},
        {0.5, 50, kWhite},
        {0.5, 98, kWhite},
        // Full: red to the outline.
        {1.0, 98, kRed},
        // The black outline on both ends.
        {1.0, 0, kBlack},
        {1.0, 100, kBlack},
        {0.0, 0, kBlack},
    };
    for (const Case& c : cases) {
        bar.setProgress(c.progress);
        EXPECT_EQ(pixel(bar, c.x, 10), c.colour) << c.progress << " at x " << c.x;
    }
    // The outline runs along the top and the bottom too.
    EXPECT_EQ(pixel(bar, 50, 0), kBlack);
    EXPECT_EQ(pixel(bar, 50, 19), kBlack);
    // The property is the progress.
    bar.setProperty("progress", QVariant(0.25));
    EXPECT_EQ(bar.progress(), 0.25);
}

TEST(ProgressBarTest, DotsAppearAfterSixQuietSecondsOnlyWhenAskedFor) {
    apptest::ProgramHome home;
    apptest::TestClock clock;
    ProgressBar dotted(true, nullptr, clock);
    ProgressBar plain(false, nullptr, clock);
    for (ProgressBar* bar : {&dotted, &plain}) {
        bar->resize(101, 20);
        bar->setProgress(0.1);
    }
    // The dots of a 101-pixel bar are 4-pixel squares at x 32, 48 and 64,
    // y 8; their inner pixels are at (33 + 16 i, 9).
    const int dots[] = {33, 49, 65};
    clock.advance(5999ms);
    EXPECT_EQ(dotted.pulse().phase(), -1);
    for (int x : dots) {
        EXPECT_EQ(pixel(dotted, x + 1, 10), kWhite) << x;
    }

    // Six seconds without news: the dots cycle every half second, dark up
    // to the phase.
    clock.advance(1ms);
    for (int phase : {0, 1, 2, 3, 4, 0}) {
        SCOPED_TRACE(phase);
        ASSERT_EQ(dotted.pulse().phase(), phase);
        ASSERT_EQ(plain.pulse().phase(), phase);
        const QImage painted = grab(&dotted);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rgba(painted.pixelColor(dots[i], 9)), i < phase ? kDark : kLight)
                << "dot " << i;
            EXPECT_EQ(rgba(painted.pixelColor(dots[i] + 1, 10)), i < phase ? kDark : kLight);
            EXPECT_EQ(pixel(plain, dots[i], 9), kWhite) << "dot " << i;
        }
        // Between the dots the bar stays white.
        EXPECT_EQ(rgba(painted.pixelColor(41, 9)), kWhite);
        clock.advance(500ms);
    }

    // News hides the dots at once, and for another six seconds.
    dotted.setProgress(0.2);
    EXPECT_EQ(dotted.pulse().phase(), -1);
    EXPECT_EQ(pixel(dotted, dots[2], 9), kWhite);
    clock.advance(5999ms);
    EXPECT_EQ(dotted.pulse().phase(), -1);
    EXPECT_NE(plain.pulse().phase(), -1);
}

}  // namespace
