/*
 * Follows one job at a time and turns the service's signals, which cover all jobs, into signals
 * about that job. setJobID() starts a watch; jobChanged() and jobConcluded() then filter by ID,
 * read the job's record where needed and hand its conclusion to report(). The flags in Private
 * keep those reads rare and let a conclusion be reported once per watch.
 */
#include "brindlex-ui/service/job_watch.h"

#include "brindlex-ui/service/brindlex_qt.h"
#include "util/ui_log.h"

#include <exception>

namespace brindlex {

class JobWatch::Private {
public:
    Private(BrindlexQt& service, const std::string& name) : service(&service), name(name) {}

    QString prefix() const { return QString::fromStdString(name); }

    // A failure of the client, at error after the watch's name.
    void logError(const std::exception& e) const {
        BRINDLEX_UI_LOG(LogError, prefix() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }

    // Held as a plain pointer and not owned, so the service must outlive the calls made through
    // this watch.
    BrindlexQt* service;
    std::string name;
    Job::ID jobId = Job::kInvalidID;
    // Once set, further updates and cancel requests for this job are ignored until setJobID() or
    // clearJobID() resets it.
    bool concluded = false;
    // The record must be read at the next update: the job was set or has just
    // (re)appeared, and may already have concluded.
    bool readAtNextChange = false;
    // The job stopped without a conclusion: its conclusion may come with a
    // later update, so every update is read until it does.
    bool readEveryChange = false;
};

JobWatch::JobWatch(BrindlexQt& service, const std::string& name, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(service, name)) {
    connect(&service, &BrindlexQt::jobChanged, this, &JobWatch::jobChanged);
    connect(&service, &BrindlexQt::jobAdded, this, &JobWatch::jobAdded);
    connect(&service, &BrindlexQt::jobConcluded, this, &JobWatch::jobConcluded);
}

JobWatch::~JobWatch() = default;

int JobWatch::jobID() const { return d->jobId; }

Job JobWatch::job() const { return d->service->jobFromID(d->jobId); }

Job::Progress JobWatch::progressFrom(std::size_t firstPoint) const {
    return d->service->jobProgress(d->jobId, firstPoint);
}

void JobWatch::setJobID(const Job::ID id) {
    BRINDLEX_UI_LOG(LogInfo, d->prefix() + QStringLiteral(": set job ID ") + QString::number(id));
    d->jobId = id;
    d->concluded = false;
    d->readAtNextChange = true;
    d->readEveryChange = false;
    // Called directly, after the flags are reset, so that a job which has already concluded is
    // reported at once instead of waiting for a signal that may not come again.
    jobChanged(id);
}

void JobWatch::clearJobID() {
    BRINDLEX_UI_LOG(LogInfo, d->prefix() + QStringLiteral(": clear job ID"));
    d->jobId = Job::kInvalidID;
    d->concluded = false;
    d->readAtNextChange = false;
    d->readEveryChange = false;
}

void JobWatch::cancelJob() {
    if (d->jobId == Job::kInvalidID || d->concluded) return;
    try {
        d->service->cancelJob(d->jobId);
    } catch (const std::exception& e) {
        d->logError(e);
    }
}

void JobWatch::report(JobConclusion conclusion) {
    const Job::ID id = d->jobId;
    const QString job = QStringLiteral("Job ") + QString::number(id);
    switch (conclusion) {
        case ENDED:
            BRINDLEX_UI_LOG(LogInfo, job + QStringLiteral(" concluded"));
            emit ended(id);
            break;
        case FAILED:
            BRINDLEX_UI_LOG(LogInfo, job + QStringLiteral(" failed"));
            emit failed(id);
            break;
        case CANCELED:
            BRINDLEX_UI_LOG(LogInfo, job + QStringLiteral(" canceled"));
            emit canceled(id);
            break;
        case NO_CONCLUSION:
            break;
    }
}

void JobWatch::jobAdded(const Job::ID id) {
    // The record is not read here; the flag leaves that to the next jobChanged().
    if (id == d->jobId && !d->concluded) d->readAtNextChange = true;
}

void JobWatch::jobChanged(const Job::ID id) {
    if (id != d->jobId || d->concluded) return;
    // The usual path for a running job: the update is passed on without asking the service for the
    // record.
    if (!d->readAtNextChange && !d->readEveryChange) {
        emit changed(id);
        return;
    }
    JobConclusion conclusion = NO_CONCLUSION;
    try {
        conclusion = d->service->jobFromID(id).conclusion();
    } catch (const std::exception& e) {
        d->logError(e);
        // The flags are left as they are, so the next update tries the read again.
        return;
    }
    d->readAtNextChange = false;
    emit changed(id);
    // Listeners get changed() before the final signal, so they can show the last state first.
    if (conclusion != NO_CONCLUSION) {
        d->concluded = true;
        report(conclusion);
    }
}

void JobWatch::jobConcluded(const Job::ID id) {
    if (id != d->jobId || d->concluded) return;
    try {
        const JobConclusion conclusion = d->service->jobFromID(id).conclusion();
        if (conclusion == NO_CONCLUSION) {
            d->readEveryChange = true;
            return;
        }
        // Set before report(), because a directly connected slot may call setJobID() for a
        // follow-up job. Setting it afterwards would mark that new job as concluded.
        d->concluded = true;
        report(conclusion);
    } catch (const std::exception& e) {
        d->logError(e);
    }
}

}  // namespace brindlex
