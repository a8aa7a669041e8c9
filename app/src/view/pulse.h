#pragma once

#include <QObject>

#include <memory>

namespace suite {
class TimerSource;
}  // namespace suite

// A heartbeat for something that reports progress now and then: after a
// delay without news it ticks at a fixed interval, emitting the current step
// (0 to steps, then 0 again); restart() starts waiting again.
class Pulse : public QObject {
    Q_OBJECT
public:
    // Starts waiting at once, on Qt's clock.
    Pulse(int steps, int delayMs, int intervalMs, QObject* parent = nullptr);
    // The same with timers of that source.
    Pulse(int steps, int delayMs, int intervalMs, suite::TimerSource& timers,
          QObject* parent = nullptr);
    ~Pulse() override;

    // Waiting again for the whole delay; no step until then.
    void restart();
    // The step of the next tick while ticking; -1 while waiting.
    int phase() const;
    int steps() const;

signals:
    void pulse(int currentStep);

private slots:
    void pulseTimeout();

private:
    class Private;
    std::unique_ptr<Private> d;
};
