#pragma once

#include <brindlex/job.h>

#include <QObject>

#include <cstddef>
#include <memory>
#include <string>

namespace brindlex {

class BrindlexQt;

// Follows one service job until it concludes: changed on every update of the
// job, then exactly one of ended, failed or canceled. Lives on the GUI thread;
// the service's job signals reach it queued. The name goes into its log lines.
//
// The job's record is read only where its conclusion can have changed (when
// the job is set, first seen, or concluded), never on a plain progress update:
// a copy of the record carries the job's whole point list, which grows with
// every update of a scan.
class JobWatch : public QObject {
    Q_OBJECT
public:
    JobWatch(BrindlexQt& service, const std::string& name, QObject* parent = nullptr);
    ~JobWatch() override;

    int jobID() const;
    // The client's current record of the job (std::exception when it holds
    // none).
    brindlex::Job job() const;
    // The job's progress with only its points from `firstPoint` on, for
    // following a scan's points without copying them all at every update
    // (std::exception when the client holds no record of the job).
    brindlex::Job::Progress progressFrom(std::size_t firstPoint) const;

signals:
    void changed(const brindlex::Job::ID id);
    void ended(const brindlex::Job::ID id);
    void failed(const brindlex::Job::ID id);
    void canceled(const brindlex::Job::ID id);

public slots:
    void clearJobID();
    // Follows the job from now on and reports it at once, so a job that has
    // already concluded is reported before this returns.
    void setJobID(const brindlex::Job::ID id);
    // Asks the service to cancel the job unless none is set or it concluded.
    // A refusal, or a connection that is gone, is logged; the job goes on
    // being followed.
    void cancelJob();

private slots:
    void jobChanged(const brindlex::Job::ID id);
    void jobAdded(const brindlex::Job::ID id);
    void jobConcluded(const brindlex::Job::ID id);

private:
    // Logs and emits the conclusion.
    void report(JobConclusion conclusion);

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
