/*
 * Turns the client's printer and job signals into notices in a group. A job that qualifies first
 * enters a waiting set, and showWaitingJobs() alone moves ids from there to notices, so the limit
 * and the summary's count are kept in one place. A closed notice, a concluded waiting job and a
 * lost connection lead back to it. A job's id is in the waiting set or in the notice map, never in
 * both.
 */
#include "view/printer_notifications.h"

#include "view/connection_notification.h"
#include "view/job_notification.h"
#include "view/job_summary_notification.h"
#include "view/notification_group.h"

#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/log.h>

#include <QPointer>

#include <exception>
#include <set>
#include <unordered_map>

class PrinterNotifications::Private {
public:
    Private(brindlex::BrindlexQt& connection, NotificationGroup* group)
        : connection(connection), group(group) {}

    // True for a print, print-to-file or slice job that has not stopped.
    bool wantsNotice(brindlex::Job::ID id) const {
        // Looked up anew at each call, so the answer is the job's present state. The callers catch
        // what the lookup throws.
        const brindlex::Job job = connection.jobFromID(id);
        const brindlex::Job::Type type = job.type();
        const bool shown = type == brindlex::Job::PRINT_JOB ||
                           type == brindlex::Job::PRINT_TO_FILE_JOB ||
                           type == brindlex::Job::SLICE_JOB;
        return shown && job.state() != brindlex::STOPPED;
    }

    brindlex::BrindlexQt& connection;
    NotificationGroup* group;
    // Entries leave through forgetNotice() when a notice closes; nothing here deletes the notices.
    std::unordered_map<brindlex::Job::ID, JobNotification*> notices;
    // Jobs without a notice yet, oldest (lowest id) first.
    std::set<brindlex::Job::ID> waiting;
    // Turns null by itself when the summary is deleted elsewhere, so testing it is enough before
    // use.
    QPointer<JobSummaryNotification> summary;
};

PrinterNotifications::PrinterNotifications(brindlex::BrindlexQt& connection,
                                           NotificationGroup* const group, QObject* parent)
    : QObject(parent), d(new Private(connection, group)) {
    connect(&connection, &brindlex::BrindlexQt::printerAdded, this,
            &PrinterNotifications::notifyPrinterAdded);
    connect(&connection, &brindlex::BrindlexQt::printerRemoved, this,
            &PrinterNotifications::notifyPrinterRemoved);
    connect(&connection, &brindlex::BrindlexQt::jobAdded, this,
            &PrinterNotifications::notifyJobAdded);
    connect(&connection, &brindlex::BrindlexQt::jobChanged, this,
            &PrinterNotifications::routeJobChange);
    connect(&connection, &brindlex::BrindlexQt::jobConcluded, this,
            &PrinterNotifications::forgetConcludedJob);
    connect(&connection, &brindlex::BrindlexQt::disconnected, this,
            &PrinterNotifications::forgetWaitingJobs);
    // If the list cannot be read the object is still usable: the signals are already connected and
    // bring later jobs.
    try {
        for (const brindlex::Job& job : connection.jobs()) {
            notifyJobAdded(job.id());
        }
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

PrinterNotifications::~PrinterNotifications() = default;

void PrinterNotifications::notifyPrinterAdded(brindlex::Printer* printer) {
    d->group->addNotification(new ConnectionNotification(
        tr("Connected:"), QString::fromStdString(printer->displayName()), nullptr));
}

void PrinterNotifications::notifyPrinterRemoved(brindlex::Printer* printer) {
    d->group->addNotification(new ConnectionNotification(
        tr("Disconnected:"), QString::fromStdString(printer->displayName()), nullptr));
}

void PrinterNotifications::notifyJobAdded(brindlex::Job::ID jobID) {
    // A job announced twice stops here. Otherwise it would get a second notice that emplace()
    // leaves out of the map.
    if (d->notices.count(jobID) != 0 || d->waiting.count(jobID) != 0) return;
    try {
        if (!d->wantsNotice(jobID)) return;
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        return;
    }
    // Even with places free the job goes through the set, so that a lower id already waiting is
    // served first.
    d->waiting.insert(jobID);
    showWaitingJobs();
}

void PrinterNotifications::showWaitingJobs() {
    bool added = false;
    // With 20 notices and 3 jobs waiting the loop does nothing; once a notice closes, 19 is below
    // the limit, the lowest id gets the place and 2 stay in the summary.
    while (static_cast<int>(d->notices.size()) < kMaxJobNotices && !d->waiting.empty()) {
        const brindlex::Job::ID id = *d->waiting.begin();
        // Erased before the checks, or a continue would meet the same id again without end.
        d->waiting.erase(d->waiting.begin());
        try {
            // Asked a second time because the job may have stopped while it waited; it then uses
            // up no place.
            if (!d->wantsNotice(id)) continue;
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            continue;
        }
        auto* notice = new JobNotification(id, d->connection, nullptr);
        d->notices.emplace(id, notice);
        connect(notice, &Notification::closed, this, &PrinterNotifications::forgetNotice);
        d->group->addNotification(notice);
        added = true;
    }
    const int count = static_cast<int>(d->waiting.size());
    if (count == 0) {
        // Cleared at once, so the next overflow makes a new summary even if the closed one still
        // exists.
        if (d->summary) d->summary->close();
        d->summary = nullptr;
        return;
    }
    if (!d->summary) {
        d->summary = new JobSummaryNotification(nullptr);
        // Comes after this pass's notices, so only a summary that existed before has to be moved.
        d->group->addNotification(d->summary);
    } else if (added) {
        // The summary stays under the notices.
        d->group->moveToBottom(d->summary);
    }
    d->summary->setCount(count);
}

void PrinterNotifications::routeJobChange(brindlex::Job::ID jobID) {
    // Changes of waiting jobs are dropped; their state is read when their turn comes.
    const auto found = d->notices.find(jobID);
    if (found != d->notices.end()) found->second->updateInfo(jobID);
}

void PrinterNotifications::forgetConcludedJob(brindlex::Job::ID jobID) {
    // A job that has a notice is not in the set, so its notice stays until it closes.
    if (d->waiting.erase(jobID) != 0) showWaitingJobs();
}

void PrinterNotifications::forgetNotice(Notification* notice) {
    // The cast holds because this slot is connected only to the JobNotification objects made in
    // showWaitingJobs().
    auto* job = static_cast<JobNotification*>(notice);
    const auto found = d->notices.find(job->jobID());
    // Comparing the pointer keeps a late close from removing a different notice of the same job.
    if (found != d->notices.end() && found->second == job) d->notices.erase(found);
    showWaitingJobs();
}

void PrinterNotifications::forgetWaitingJobs() {
    // Notices already shown stay; with the set empty, the call below just closes the summary.
    d->waiting.clear();
    showWaitingJobs();
}
