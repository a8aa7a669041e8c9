/*
 * Runs two timers by turns, delay while waiting and ticks while pulsing. The end of the delay
 * starts the ticks, the first tick stops the delay, and restart() returns to waiting from either
 * state. phase() tells the states apart by asking whether ticks is active.
 */
#include "view/pulse.h"

#include "util/timer.h"
#include "util/timer_source.h"

using suite::Timer;
using suite::TimerSource;

class Pulse::Private {
public:
    Private(QObject* owner, TimerSource& timers, int steps)
        : delay(timers.createTimer(owner)), ticks(timers.createTimer(owner)), steps(steps) {}

    // Children of the pulse.
    Timer* delay;
    Timer* ticks;
    int steps;
    int phase = 0;
    bool enabled = true;
};

Pulse::Pulse(int steps, int delayMs, int intervalMs, QObject* parent)
    : Pulse(steps, delayMs, intervalMs, TimerSource::system(), parent) {}

Pulse::Pulse(int steps, int delayMs, int intervalMs, TimerSource& timers, QObject* parent)
    : QObject(parent), d(new Private(this, timers, steps)) {
    d->ticks->setInterval(intervalMs);
    connect(d->ticks, &Timer::timedOut, this, &Pulse::pulseTimeout);
    // Not single-shot: while waiting, each delay starts the ticks again; the
    // first tick stops it.
    connect(d->delay, &Timer::timedOut, d->ticks, static_cast<void (Timer::*)()>(&Timer::start));
    d->delay->start(delayMs);
}

Pulse::~Pulse() = default;

void Pulse::restart() {
    d->delay->start();
    if (d->ticks->isActive()) {
        d->ticks->stop();
    }
    d->phase = 0;
}

int Pulse::phase() const { return d->ticks->isActive() && d->enabled ? d->phase : -1; }

int Pulse::steps() const { return d->steps; }

void Pulse::pulseTimeout() {
    d->delay->stop();
    if (d->enabled) {
        // Emitted before the step advances, so a directly connected receiver finds the same value
        // in phase().
        emit pulse(d->phase);
    }
    ++d->phase;
    // The value steps itself is emitted too: 4 steps give 0, 1, 2, 3, 4 and then 0.
    if (d->phase > d->steps) {
        d->phase = 0;
    }
}
