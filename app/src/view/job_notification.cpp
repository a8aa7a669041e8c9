/*
 * Shows one job as a line of text, a progress bar and a cancel button. The job's id is the only
 * thing kept about it: each update fetches the job afresh from the connection and rewrites text,
 * tool tip and bar. Cancelling only sends a request; the notice changes when a later update
 * reports the new state. Errors from the service are logged and leave the notice standing.
 */
#include "view/job_notification.h"

#include "util/desktop.h"
#include "util/fonts.h"
#include "util/shortened_text.h"
#include "view/progress_bar.h"
#include "widgets/layered_button.h"
#include "widgets/pixmaps.h"

#include <brindlex-ui/core/printer_type.h>
#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/log.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

class JobNotification::Private {
public:
    // The connection is kept as a pointer and must outlive the notice.
    Private(brindlex::Job::ID id, brindlex::BrindlexQt& connection, QWidget* owner)
        : id(id), connection(&connection), progress(true, owner), cancel(makeCancelButton(owner)) {}

    // Static because it runs in the initializer list, while the other members are still being set
    // up.
    static LayeredButton* makeCancelButton(QWidget* owner) {
        const QString toolTip = JobNotification::tr("Cancel the print or slice job");
        try {
            return new LayeredButton(toolTip, QString(), QStringLiteral(":/ui/tiny_close"),
                                     QString(), false, owner);
        } catch (const PixmapLoadError& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            // Without its picture the button is still built, so the job can be cancelled even when
            // the resource fails to load.
            return new LayeredButton(toolTip, QString(), QString(), QString(), false, owner);
        }
    }

    brindlex::Job::ID id;
    brindlex::BrindlexQt* connection;
    // Has no parent until the layout adopts it. Being a value, it goes with d, before the base
    // class deletes the remaining children.
    QLabel state;
    ProgressBar progress;
    LayeredButton* cancel;
};

JobNotification::JobNotification(brindlex::Job::ID jobID, brindlex::BrindlexQt& connection,
                                 QWidget* parent)
    : Notification(-1.0, parent), d(new Private(jobID, connection, this)) {
    // Step names come from the service; as plain text, markup in them is shown rather than
    // interpreted.
    d->state.setTextFormat(Qt::PlainText);
    d->state.setFont(defaultSmallFont());
    setWhiteText(&d->state);
    // Reserves room for a long text with a full percentage, so that the notice doesn't change
    // width as the job advances.
    d->state.setMinimumWidth(
        QFontMetrics(d->state.font()).boundingRect(tr("Print-to-File (100%) ")).width());

    auto* row = new QHBoxLayout;
    row->addWidget(&d->state, 1, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(d->cancel, 0, Qt::AlignRight | Qt::AlignVCenter);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row, 1);
    column->addWidget(&d->progress, 1);

    connect(d->cancel, &LayeredButton::clicked, this, &JobNotification::cancelJob);
    connect(&connection, &brindlex::BrindlexQt::disconnected, this, &Notification::close);
    // Fills the notice at once instead of leaving it blank until the first change.
    updateInfo(jobID);
}

JobNotification::~JobNotification() = default;

QLabel* JobNotification::stateLabel() const { return &d->state; }

brindlex::Job::ID JobNotification::jobID() const { return d->id; }

ProgressBar* JobNotification::progressBar() const { return &d->progress; }

QAbstractButton* JobNotification::cancelButton() const { return d->cancel; }

void JobNotification::cancelJob() {
    try {
        d->connection->cancelJob(d->id);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

void JobNotification::updateInfo(brindlex::Job::ID id) {
    if (id != d->id) {
        return;
    }
    try {
        const brindlex::Job job = d->connection->jobFromID(id);
        const brindlex::Job::Progress progress = job.progress();
        const int percent = progress.progress;
        QString text;
        switch (job.state()) {
            case brindlex::PENDING:
                text = tr("Queued Job");
                break;
            case brindlex::RUNNING:
                text = shownText(progress.name);
                // An empty string has no first character to change.
                if (!text.isEmpty()) {
                    text[0] = text[0].toUpper();
                }
                break;
            case brindlex::STOPPED:
                text = tr("Finished");
                // The code below still runs, so the closing notice reads, for example, "Finished
                // (100%)".
                close();
                break;
            // Other states have no wording; the text is then just the percentage, or empty at 0.
            default:
                break;
        }
        if (percent > 0) {
            text += tr(" (%1%)").arg(percent);
        }

        // A job without a valid machine name falls back to its profile's name.
        const brindlex::MachineName machine =
            job.machineName().valid() ? job.machineName() : job.profileName();
        brindlex::Printer* const printer = d->connection->printerFromKey(machine);
        setToolTip(printer == nullptr ? QString()
                                      : tr("On %1").arg(brindlex::printerTypeToHumanString(
                                            printer->type(), brindlex::PrinterStringShort)));
        // Set after the lookups above: if one of them throws, label and bar keep their previous
        // values.
        d->state.setText(text);
        // The bar takes a fraction: 45 percent becomes 0.45.
        d->progress.setProgress(percent / 100.0);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}
