#pragma once

class QObject;

namespace suite {

class Timer;

// Makes the timers of an object that keeps time.
class TimerSource {
public:
    virtual ~TimerSource();

    // A new stopped timer owned by `parent`.
    virtual Timer* createTimer(QObject* parent) = 0;

    // Timers that run on Qt's own clock (a QTimer each).
    static TimerSource& system();
};

}  // namespace suite
