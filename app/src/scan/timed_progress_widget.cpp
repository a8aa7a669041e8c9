/*
 * Stacks a progress bar over a label and puts remaining time into words. setText() and
 * setTimeRemaining() write to the same label, so the later call replaces the text of the earlier
 * one.
 */
#include "scan/timed_progress_widget.h"

#include "view/progress_bar.h"

#include <QLabel>
#include <QVBoxLayout>

// The widgets start without a parent; setLayout() in the constructor makes them children of the
// outer widget, which then deletes them.
class TimedProgressWidget::Private : public QObject {
public:
    QVBoxLayout* layout = new QVBoxLayout;
    ProgressBar* progressBar = new ProgressBar(false, nullptr);
    QLabel* label = new QLabel;
};

TimedProgressWidget::TimedProgressWidget(QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>()) {
    d->progressBar->setMinimumHeight(10);
    d->progressBar->setMaximumHeight(10);
    d->layout->addWidget(d->progressBar);
    d->layout->addWidget(d->label);
    d->layout->addStretch();
    d->layout->setSpacing(6);
    d->layout->setContentsMargins(0, 0, 0, 0);
    setLayout(d->layout);
}

TimedProgressWidget::~TimedProgressWidget() = default;

void TimedProgressWidget::setProgress(double progress) { d->progressBar->setProgress(progress); }

void TimedProgressWidget::setText(const QString& text) { d->label->setText(text); }

// The largest non-zero unit decides: 0:01:30 reads "2 minutes", 0:00:45 "1 minute" and 0:00:20
// "less than 30 seconds". An invalid time has -1 in its fields and ends in the last branch.
void TimedProgressWidget::setTimeRemaining(const QTime& remaining) {
    QString text;
    if (remaining.hour() >= 1) {
        text = tr("Time remaining: over an hour");
    } else if (remaining.minute() >= 1) {
        text = tr("Time remaining: %1 minutes").arg(remaining.minute() + 1);
    } else if (remaining.second() >= 31) {
        text = tr("Time remaining: 1 minute");
    } else if (remaining.second() >= 11) {
        text = tr("Time remaining: less than 30 seconds");
    } else {
        text = tr("Time remaining: a few seconds");
    }
    d->label->setText(text);
}
