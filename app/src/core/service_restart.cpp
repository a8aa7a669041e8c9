#include "core/service_restart.h"

#include "core/wait_for_brindlex.h"

#include <brindlex-ui/core/service_control.h>
#include <brindlex/address.h>

#include <QCoreApplication>
#include <QMessageBox>

#include <memory>

namespace {

void runWithNotice(const QString& text, void (*operation)(), QWidget* parent) {
    QMessageBox notice(QMessageBox::Information,
                       QCoreApplication::translate("ServiceRestart", "Service Operation"), text,
                       QMessageBox::NoButton, parent);
    // Qt would add an OK button to a box without buttons.
    notice.setStandardButtons(QMessageBox::NoButton);
    notice.setModal(false);
    notice.show();
    operation();
}

}  // namespace

void restartServiceWithNotice(QWidget* parent) {
    runWithNotice(QCoreApplication::translate("ServiceRestart",
                                              "Restarting background service, please wait..."),
                  &brindlex::service::restart, parent);
}

void stopServiceWithNotice(QWidget* parent) {
    runWithNotice(QCoreApplication::translate("ServiceRestart",
                                              "Stopping background service, please wait..."),
                  &brindlex::service::stop, parent);
}

void restartBackgroundService(brindlex::Brindlex* client, QWidget* parent) {
    restartServiceWithNotice(parent);
    waitForBrindlex(client, brindlex::Address::defaultAddress()->toString());
}

void waitForBrindlex(brindlex::Brindlex* client, const std::string& address) {
    static std::unique_ptr<WaitForBrindlex> current;
    current = std::make_unique<WaitForBrindlex>(client, address);
    current->wait();
}

bool runsWithoutWindows() { return false; }
