/*
 * Shows a single line with a count of further jobs, rewritten only when the number changes.
 */
#include "view/job_summary_notification.h"

#include "util/desktop.h"
#include "util/fonts.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

class JobSummaryNotification::Private {
public:
    QLabel text;
    // No real count, so the first setCount() sets the text even for 0.
    int count = -1;
};

JobSummaryNotification::JobSummaryNotification(QWidget* parent)
    : Notification(-1.0, parent), d(new Private) {
    d->text.setTextFormat(Qt::PlainText);
    d->text.setFont(defaultSmallFont());
    setWhiteText(&d->text);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&d->text, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

JobSummaryNotification::~JobSummaryNotification() = default;

void JobSummaryNotification::setCount(const int jobs) {
    if (jobs == d->count) return;
    d->count = jobs;
    // One job has its own wording; other counts are grouped by the locale, so 9980 reads "9,980"
    // in English.
    d->text.setText(jobs == 1 ? tr("and 1 more job")
                              : tr("and %1 more jobs").arg(QLocale().toString(jobs)));
}

QLabel* JobSummaryNotification::textLabel() const { return &d->text; }
