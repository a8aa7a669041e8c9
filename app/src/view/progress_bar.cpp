/*
 * Paints a progress bar by hand and animates dots on it while no progress arrives. setProgress()
 * stores the value, sends the pulse back to waiting and repaints at once, and each tick asks for
 * another paint. paintEvent() draws everything from the stored value and the pulse's phase, so no
 * paint depends on an earlier one.
 */
#include "view/progress_bar.h"

#include "view/pulse.h"

#include "util/timer_source.h"

#include <QPainter>
#include <QPainterPath>

using suite::TimerSource;

namespace {

constexpr int kPulseSteps = 4;
constexpr int kPulseDelayMs = 6000;
constexpr int kPulseIntervalMs = 500;
constexpr int kDotSize = 4;
constexpr int kDotSpacing = 16;
constexpr qreal kRadius = 1.0;

}  // namespace

class ProgressBar::Private {
public:
    Private(bool showPulse, TimerSource& timers)
        : pulse(kPulseSteps, kPulseDelayMs, kPulseIntervalMs, timers), showPulse(showPulse) {}

    double progress = 0.0;
    Pulse pulse;
    bool showPulse;
};

ProgressBar::ProgressBar(bool showPulse, QWidget* parent)
    : ProgressBar(showPulse, parent, TimerSource::system()) {}

ProgressBar::ProgressBar(bool showPulse, QWidget* parent, TimerSource& timers)
    : QWidget(parent), d(new Private(showPulse, timers)) {
    // update() only queues the paint, so it sees the phase after the tick has advanced it.
    connect(&d->pulse, &Pulse::pulse, this, [this] { update(); });
    setMinimumHeight(20);
    setMaximumHeight(20);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
}

ProgressBar::~ProgressBar() = default;

double ProgressBar::progress() const { return d->progress; }

void ProgressBar::setProgress(double progress) {
    d->progress = progress;
    // Any call counts as news, also one that sets the same value.
    d->pulse.restart();
    repaint();
}

const Pulse& ProgressBar::pulse() const { return d->pulse; }

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();

    QPainterPath outline;
    outline.addRoundedRect(QRectF(r), kRadius, kRadius, Qt::AbsoluteSize);

    painter.setPen(Qt::NoPen);
    painter.fillPath(outline, QColor(255, 255, 255, 255));

    QRect filled = r;
    // QRect's right edge is inclusive: 200 pixels from 0 at 0.25 give 0 + 50 - 1 = 49, which is 50
    // pixels. At 0.0 the rectangle is empty.
    filled.setRight(r.left() + static_cast<int>((r.right() - r.left() + 1) * d->progress) - 1);
    QPainterPath fill;
    fill.addRect(QRectF(filled));
    painter.fillPath(outline.intersected(fill), QColor(255, 0, 0, 255));

    const int phase = d->pulse.phase();
    if (d->showPulse && phase != -1) {
        const int count = d->pulse.steps() - 1;
        const int centre = (r.left() + r.right()) / 2;
        // The 12 is spacing less dot size, so three dots span 16 * 3 - 12 = 36 pixels; around a
        // centre of 99 they start at 81, 97 and 113.
        const int x0 = static_cast<int>(centre - (kDotSpacing * count - 12) * 0.5);
        const int y = (r.top() + r.bottom()) / 2 - 1;
        for (int i = 0; i < count; ++i) {
            const QColor colour = i < phase ? QColor(64, 64, 64, 255) : QColor(128, 128, 128, 255);
            painter.setBrush(colour);
            painter.drawRoundedRect(QRectF(x0 + i * kDotSpacing, y, kDotSize, kDotSize), kRadius,
                                    kRadius, Qt::AbsoluteSize);
        }
    }

    // The dots leave a brush set, which would fill the whole bar here.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 255), 2));
    painter.drawPath(outline);
}
