#pragma once

#include "view/notification.h"

#include <brindlex/job.h>

#include <memory>

class ProgressBar;
class QAbstractButton;
class QLabel;

namespace brindlex {
class BrindlexQt;
}

// The notice of one print, print-to-file or slice job: its step (or
// "Queued Job", or "Finished") with the percentage, a progress bar and a
// button that cancels the job. It fades out when the job stops or the
// service connection drops. Whoever holds it passes on the job's changes
// (updateInfo()): a notice does not listen to every job's changes.
class JobNotification : public Notification {
    Q_OBJECT
public:
    JobNotification(brindlex::Job::ID jobID, brindlex::BrindlexQt& connection, QWidget* parent);
    ~JobNotification() override;

    brindlex::Job::ID jobID() const;
    QLabel* stateLabel() const;
    ProgressBar* progressBar() const;
    QAbstractButton* cancelButton() const;

public slots:
    // Shows the job's state now; another job's id is ignored.
    void updateInfo(brindlex::Job::ID id);

private slots:
    void cancelJob();

private:
    class Private;
    std::unique_ptr<Private> d;
};
