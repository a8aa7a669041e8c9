/*
 * Supplies the timers and the clock that run on real time. Each timer wraps a QTimer and passes
 * its timeout on as timedOut, so users depend only on the abstract Timer.
 */
#include "util/timer_source.h"

#include "util/timer.h"

#include <QTimer>

namespace suite {

namespace {

class SystemTimer : public Timer {
public:
    explicit SystemTimer(QObject* parent) : Timer(parent), timer(this) {
        connect(&timer, &QTimer::timeout, this, &Timer::timedOut);
    }

    void setInterval(int ms) override { timer.setInterval(ms); }
    // QTimer keeps this interval, so a later start() without a value uses it again.
    void start(int ms) override { timer.start(ms); }
    void start() override { timer.start(); }
    void stop() override { timer.stop(); }
    bool isActive() const override { return timer.isActive(); }

private:
    QTimer timer;
};

class SystemTimerSource : public TimerSource {
public:
    Timer* createTimer(QObject* parent) override { return new SystemTimer(parent); }
};

}  // namespace

TimerSource::~TimerSource() = default;

std::chrono::milliseconds TimerSource::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

TimerSource& TimerSource::system() {
    // Built on the first call and shared by all callers, who must not delete it.
    static SystemTimerSource source;
    return source;
}

}  // namespace suite
