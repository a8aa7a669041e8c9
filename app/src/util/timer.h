#pragma once

#include <QObject>

namespace suite {

// A repeating timer as the objects that keep time use it. The program's
// timers run on Qt's clock (TimerSource::system()); a test hands in a source
// whose timers it moves on itself, so that it waits for no real time.
class Timer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The time between two timeouts, in milliseconds.
    virtual void setInterval(int ms) = 0;
    // Starts (again) with this interval.
    virtual void start(int ms) = 0;
    // Starts (again) with the interval set before.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    // Once per interval while active.
    void timedOut();
};

}  // namespace suite
