#pragma once

#include <QString>
#include <QTime>
#include <QWidget>

#include <memory>

// A thin progress bar with a line of text under it, such as the time a job
// has left.
class TimedProgressWidget : public QWidget {
    Q_OBJECT
public:
    explicit TimedProgressWidget(QWidget* parent = nullptr);
    ~TimedProgressWidget() override;

    // 0 (nothing done) to 1 (all done).
    void setProgress(double progress);
    void setText(const QString& text);
    // The time in words: "over an hour", the minutes rounded up, "1 minute",
    // "less than 30 seconds" or "a few seconds".
    void setTimeRemaining(const QTime& remaining);

private:
    class Private;
    std::unique_ptr<Private> d;
};
