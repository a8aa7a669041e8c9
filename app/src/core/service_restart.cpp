/*
 * Restarts or stops the background service under a notice, and holds the process's single
 * reconnection to it. Starting a wait replaces the one held before. A reported loss starts a new
 * wait only if the client is still disconnected and no earlier wait is pending, and it reuses the
 * last address.
 */
#include "core/service_restart.h"

#include "core/wait_for_brindlex.h"

#include <brindlex-ui/core/service_control.h>
#include <brindlex/address.h>
#include <brindlex/brindlex.h>
#include <brindlex/log.h>

#include <QCoreApplication>
#include <QMessageBox>

#include <memory>

namespace {

// The operation runs on the calling thread while the notice is shown. The notice is a local
// object, so it goes away when the operation returns; show() is used because exec() would block
// before the operation could start.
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
    // Runs after the restart call has returned, and replaces any reconnection held so far.
    waitForBrindlex(client, brindlex::Address::defaultAddress()->toString());
}

namespace {

// The reconnection of the process; one at a time.
std::unique_ptr<WaitForBrindlex>& currentReconnection() {
    static std::unique_ptr<WaitForBrindlex> current;
    return current;
}

}  // namespace

void waitForBrindlex(brindlex::Brindlex* client, const std::string& address) {
    std::unique_ptr<WaitForBrindlex>& current = currentReconnection();
    // The new object is built first; the assignment then destroys the old one.
    current = std::make_unique<WaitForBrindlex>(client, address);
    current->wait();
}

void reconnectAfterLoss(brindlex::Brindlex* client, const std::string& startAddress) {
    // The loss is reported through the event loop: the client may be
    // connected again by then.
    if (client->isConnected()) return;
    const std::unique_ptr<WaitForBrindlex>& current = currentReconnection();
    if (current && !current->hasConnected()) return;
    // Kept as a string of its own, because waitForBrindlex destroys the object it was read from.
    const std::string address = current ? current->address() : startAddress;
    BRINDLEX_LOG_INFO << "Lost the connection to the background service; reconnecting to "
                      << address << std::endl;
    waitForBrindlex(client, address);
}

void forgetReconnection(const brindlex::Brindlex* client) {
    std::unique_ptr<WaitForBrindlex>& current = currentReconnection();
    // Compared by pointer, so a reconnection made for another client stays. Once it is dropped,
    // reconnectAfterLoss uses the start address again.
    if (current && current->client() == client) current.reset();
}

bool runsWithoutWindows() { return false; }
