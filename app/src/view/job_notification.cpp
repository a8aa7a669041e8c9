#include "view/job_notification.h"

#include "util/desktop.h"
#include "util/fonts.h"
#include "view/progress_bar.h"

#include <brindlex-ui/core/printer_type.h>
#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex-ui/util/pixmap_utils.h>
#include <brindlex/log.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

class JobNotification::Private {
public:
    Private(brindlex::Job::ID id, brindlex::BrindlexQt& connection, QWidget* owner)
        : id(id), connection(&connection), progress(true, owner), cancel(owner) {}

    brindlex::Job::ID id;
    brindlex::BrindlexQt* connection;
    QLabel state;
    ProgressBar progress;
    QPushButton cancel;
};

JobNotification::JobNotification(brindlex::Job::ID jobID, brindlex::BrindlexQt& connection,
                                 QWidget* parent)
    : Notification(-1.0, parent), d(new Private(jobID, connection, this)) {
    d->state.setTextFormat(Qt::PlainText);
    d->state.setFont(defaultSmallFont());
    setWhiteText(&d->state);
    d->state.setMinimumWidth(
        QFontMetrics(d->state.font()).boundingRect(tr("Print-to-File (100%) ")).width());

    d->cancel.setToolTip(tr("Cancel the print or slice job"));
    d->cancel.setFlat(true);
    d->cancel.setFocusPolicy(Qt::NoFocus);
    try {
        d->cancel.setIcon(brindlex::stateIcon(QStringLiteral(":/ui/tiny_close")));
        d->cancel.setIconSize(QSize(14, 14));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }

    auto* row = new QHBoxLayout;
    row->addWidget(&d->state, 1, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(&d->cancel, 0, Qt::AlignRight | Qt::AlignVCenter);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row, 1);
    column->addWidget(&d->progress, 1);

    connect(&d->cancel, &QPushButton::clicked, this, &JobNotification::cancelJob);
    connect(&connection, &brindlex::BrindlexQt::jobChanged, this, &JobNotification::updateInfo);
    connect(&connection, &brindlex::BrindlexQt::jobConcluded, this, &JobNotification::updateInfo);
    connect(&connection, &brindlex::BrindlexQt::disconnected, this, &Notification::close);
    updateInfo(jobID);
}

JobNotification::~JobNotification() = default;

QLabel* JobNotification::stateLabel() const { return &d->state; }

ProgressBar* JobNotification::progressBar() const { return &d->progress; }

QAbstractButton* JobNotification::cancelButton() const { return &d->cancel; }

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
                text = QString::fromStdString(progress.name);
                if (!text.isEmpty()) {
                    text[0] = text[0].toUpper();
                }
                break;
            case brindlex::STOPPED:
                text = tr("Finished");
                close();
                break;
            default:
                break;
        }
        if (percent > 0) {
            text += tr(" (%1%)").arg(percent);
        }

        const brindlex::MachineName machine =
            job.machineName().valid() ? job.machineName() : job.profileName();
        brindlex::Printer* const printer = d->connection->printerFromKey(machine);
        setToolTip(printer == nullptr ? QString()
                                      : tr("On %1").arg(brindlex::printerTypeToHumanString(
                                            printer->type(), brindlex::PrinterStringShort)));
        d->state.setText(text);
        d->progress.setProgress(percent / 100.0);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}
