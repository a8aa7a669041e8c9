#pragma once

#include <chrono>

class QObject;

namespace suite {

class Timer;

// Makes the timers of an object that keeps time.
class TimerSource {
public:
    virtual ~TimerSource();

    // A new stopped timer owned by `parent`.
    virtual Timer* createTimer(QObject* parent) = 0;
    // The time on this source's clock, from an arbitrary start; it never
    // goes back.
    virtual std::chrono::milliseconds now() const;

    // Timers that run on Qt's own clock (a QTimer each).
    static TimerSource& system();
};

}  // namespace suite
