#pragma once

#include <brindlex/job.h>

#include <QObject>

#include <memory>

namespace brindlex {
class BrindlexQt;
class Printer;
}  // namespace brindlex

class Notification;
class NotificationGroup;

// Puts notices into the window's group: one when a printer connects or
// disconnects, and one per print, print-to-file or slice job that has not
// stopped, also for the jobs the client knew before. At most
// kMaxJobNotices jobs have a notice, in the order they came; the others wait
// in one summary notice ("and 9,980 more jobs") and get a notice as those
// before them stop. Each job change reaches only its own notice.
class PrinterNotifications : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxJobNotices = 20;

    PrinterNotifications(brindlex::BrindlexQt& connection, NotificationGroup* const group,
                         QObject* parent);
    ~PrinterNotifications() override;

private slots:
    void notifyPrinterAdded(brindlex::Printer* printer);
    void notifyPrinterRemoved(brindlex::Printer* printer);
    void notifyJobAdded(brindlex::Job::ID jobID);
    void routeJobChange(brindlex::Job::ID jobID);
    void forgetConcludedJob(brindlex::Job::ID jobID);
    void forgetNotice(Notification* notice);
    void forgetWaitingJobs();

private:
    // Gives waiting jobs the free notices and shows how many still wait.
    void showWaitingJobs();

    class Private;
    std::unique_ptr<Private> d;
};
