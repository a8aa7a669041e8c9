/*
 * Gives tests timers that fire only when advance() is called, in order of their due times.
 * createTimer() makes a ManualTimer and lists it with the clock; starting it sets its due time to
 * the clock's time plus its interval. advance() searches the list afresh for each timeout, so a
 * slot may stop, restart or delete timers.
 */
#include "test_clock.h"

#include <util/timer.h>

#include <algorithm>

using suite::Timer;

namespace apptest {

class TestClock::ManualTimer : public Timer {
public:
    ManualTimer(TestClock* clock, QObject* parent) : Timer(parent), clock(clock) {}
    ~ManualTimer() override {
        if (!clock) return;
        auto& timers = clock->timers_;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }

    void setInterval(int ms) override { interval = ms; }
    void start(int ms) override {
        interval = ms;
        start();
    }
    void start() override {
        active = true;
        due = clock ? clock->now_ + interval : 0;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active && clock; }

    TestClock* clock;
    int interval = 0;
    bool active = false;
    long long due = 0;
};

TestClock::~TestClock() {
    for (ManualTimer* timer : timers_) timer->clock = nullptr;
}

Timer* TestClock::createTimer(QObject* parent) {
    auto* timer = new ManualTimer(this, parent);
    timers_.push_back(timer);
    return timer;
}

void TestClock::advance(std::chrono::milliseconds step) {
    const long long end = now_ + step.count();
    for (;;) {
        // The earliest timeout within the step; the earlier made of two due
        // at once.
        ManualTimer* next = nullptr;
        for (ManualTimer* timer : timers_) {
            if (timer->active && timer->interval > 0 && timer->due <= end &&
                (!next || timer->due < next->due)) {
                next = timer;
            }
        }
        if (!next) break;
        now_ = next->due;
        // Rescheduling comes before the signal, so a slot that stops or restarts the timer has the
        // last word. With an interval of 10 started at 0, advance(25) fires at 10 and 20 and
        // leaves it due at 30.
        next->due += next->interval;
        emit next->timedOut();
    }
    now_ = end;
}

}  // namespace apptest
