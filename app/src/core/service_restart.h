#pragma once

#include <string>

class QWidget;

namespace brindlex {
class Brindlex;
}

// What the service actions of the windows run.

// Restarts the background service behind a notice, then reconnects the
// client to the service's default address, trying until it answers.
void restartBackgroundService(brindlex::Brindlex* client, QWidget* parent);

// Restart and stop of the background service while a notice without buttons
// says so; both block until the service operation has ended.
void restartServiceWithNotice(QWidget* parent);
void stopServiceWithNotice(QWidget* parent);

// Starts reconnecting the client to the address (WaitForBrindlex) with a
// first attempt at once. Replaces the reconnection started before, whose
// pending attempts stop; there is one per process.
void waitForBrindlex(brindlex::Brindlex* client, const std::string& address);

// After the connection to the service was lost: unless the client is
// connected again or a reconnection is still trying, starts reconnecting
// (as waitForBrindlex does) to the address of the last reconnection that
// succeeded, else to `startAddress`, the address the program started with.
void reconnectAfterLoss(brindlex::Brindlex* client, const std::string& startAddress);

// Ends the reconnection of that client, if one is kept: the client is going.
void forgetReconnection(const brindlex::Brindlex* client);

// Whether the program goes on running when its last window has closed: it
// does not.
bool runsWithoutWindows();
