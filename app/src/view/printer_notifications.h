#pragma once

#include <brindlex/job.h>

#include <QObject>

namespace brindlex {
class BrindlexQt;
class Printer;
}  // namespace brindlex

class NotificationGroup;

// Puts notices into the window's group: one when a printer connects or
// disconnects, and one per print, print-to-file or slice job that has not
// stopped, also for the jobs the client knew before.
class PrinterNotifications : public QObject {
    Q_OBJECT
public:
    PrinterNotifications(brindlex::BrindlexQt& connection, NotificationGroup* const group,
                         QObject* parent);

private slots:
    void notifyPrinterAdded(brindlex::Printer* printer);
    void notifyPrinterRemoved(brindlex::Printer* printer);
    void notifyJobAdded(brindlex::Job::ID jobID);

private:
    brindlex::BrindlexQt& connection_;
    NotificationGroup* group_;
};
