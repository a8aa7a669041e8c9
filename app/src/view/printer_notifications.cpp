#include "view/printer_notifications.h"

#include "view/connection_notification.h"
#include "view/job_notification.h"
#include "view/notification_group.h"

#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/log.h>

#include <exception>

PrinterNotifications::PrinterNotifications(brindlex::BrindlexQt& connection,
                                           NotificationGroup* const group, QObject* parent)
    : QObject(parent), connection_(connection), group_(group) {
    connect(&connection, &brindlex::BrindlexQt::printerAdded, this,
            &PrinterNotifications::notifyPrinterAdded);
    connect(&connection, &brindlex::BrindlexQt::printerRemoved, this,
            &PrinterNotifications::notifyPrinterRemoved);
    connect(&connection, &brindlex::BrindlexQt::jobAdded, this,
            &PrinterNotifications::notifyJobAdded);
    try {
        for (const brindlex::Job& job : connection.jobs()) {
            notifyJobAdded(job.id());
        }
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

void PrinterNotifications::notifyPrinterAdded(brindlex::Printer* printer) {
    group_->addNotification(new ConnectionNotification(
        tr("Connected:"), QString::fromStdString(printer->displayName()), nullptr));
}

void PrinterNotifications::notifyPrinterRemoved(brindlex::Printer* printer) {
    group_->addNotification(new ConnectionNotification(
        tr("Disconnected:"), QString::fromStdString(printer->displayName()), nullptr));
}

void PrinterNotifications::notifyJobAdded(brindlex::Job::ID jobID) {
    try {
        const brindlex::Job job = connection_.jobFromID(jobID);
        const brindlex::Job::Type type = job.type();
        const bool shown = type == brindlex::Job::PRINT_JOB ||
                           type == brindlex::Job::PRINT_TO_FILE_JOB ||
                           type == brindlex::Job::SLICE_JOB;
        if (shown && job.state() != brindlex::STOPPED) {
            group_->addNotification(new JobNotification(jobID, connection_, nullptr));
        }
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}
