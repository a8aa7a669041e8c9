#pragma once

#include <QWidget>

#include <memory>

class Pulse;

namespace suite {
class TimerSource;
}  // namespace suite

// The small bar of a job notice: white, rounded, filled in red from the left
// by the progress, outlined in black. With the pulse on, three grey dots in
// the middle start cycling once the progress has not changed for 6 s.
class ProgressBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress WRITE setProgress)
public:
    ProgressBar(bool showPulse, QWidget* parent);
    // With the pulse's timers from that source.
    ProgressBar(bool showPulse, QWidget* parent, suite::TimerSource& timers);
    ~ProgressBar() override;

    // 0.0 (empty) to 1.0 (full).
    double progress() const;
    void setProgress(double progress);

    // The timer behind the dots.
    const Pulse& pulse() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
