#include "view/pulse.h"

#include <QTimer>

class Pulse::Private {
public:
    Private(QObject* owner, int steps) : delay(owner), ticks(owner), steps(steps) {}

    QTimer delay;
    QTimer ticks;
    int steps;
    int phase = 0;
    bool enabled = true;
};

Pulse::Pulse(int steps, int delayMs, int intervalMs, QObject* parent)
    : QObject(parent), d(new Private(this, steps)) {
    d->ticks.setInterval(intervalMs);
    connect(&d->ticks, &QTimer::timeout, this, &Pulse::pulseTimeout);
    // Not single-shot: while waiting, each delay starts the ticks again; the
    // first tick stops it.
    connect(&d->delay, &QTimer::timeout, &d->ticks,
            static_cast<void (QTimer::*)()>(&QTimer::start));
    d->delay.start(delayMs);
}

Pulse::~Pulse() = default;

void Pulse::restart() {
    d->delay.start();
    if (d->ticks.isActive()) {
        d->ticks.stop();
    }
    d->phase = 0;
}

int Pulse::phase() const { return d->ticks.isActive() && d->enabled ? d->phase : -1; }

int Pulse::steps() const { return d->steps; }

void Pulse::pulseTimeout() {
    d->delay.stop();
    if (d->enabled) {
        emit pulse(d->phase);
    }
    ++d->phase;
    if (d->phase > d->steps) {
        d->phase = 0;
    }
}
