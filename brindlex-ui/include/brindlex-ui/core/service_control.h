#pragma once

#include <QIcon>

// Start, stop and restart of the background service. Each action checks that
// the service is installed and can be queried, then runs the system's command
// for it and waits at most ten seconds for that command. A failure is logged
// and shown to the user as message::WindowsServiceError; whether the command
// itself succeeded shows only on the service connection. GUI thread only: the
// calls block. The system layer is chosen in service_backend.h.
namespace brindlex {
namespace service {

// The service's name as the system knows it.
extern const char* const kServiceName;

void start();
void stop();
void restart();

// Whether the actions are offered; always true.
bool actions_supported();

// The icon shown where the service is unavailable.
QIcon errorIcon();

}  // namespace service
}  // namespace brindlex
