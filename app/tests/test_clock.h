#pragma once

#include <util/timer_source.h>

#include <chrono>
#include <vector>

namespace apptest {

// Timers that move only when the test says so: advance() runs every timeout
// that falls within the step, in time order, as if that much time had
// passed. Intervals must be above 0. Lives longer than its timers' use; a
// timer left after it stops.
class TestClock : public suite::TimerSource {
public:
    TestClock() = default;
    ~TestClock() override;
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    suite::Timer* createTimer(QObject* parent) override;
    // The time moved on since the clock was made.
    std::chrono::milliseconds now() const override { return elapsed(); }

    // Moves time on by the step.
    void advance(std::chrono::milliseconds step);
    // The time moved on since the clock was made.
    std::chrono::milliseconds elapsed() const { return std::chrono::milliseconds(now_); }

    class ManualTimer;

private:
    friend class ManualTimer;

    long long now_ = 0;
    // Not owned: a timer leaves the list when it goes.
    std::vector<ManualTimer*> timers_;
};

}  // namespace apptest
