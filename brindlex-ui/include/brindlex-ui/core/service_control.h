#pragma once

#include <QIcon>

// Start, stop and restart of the background service. Each action checks that
// the service is installed and can be queried, then runs the system's command
// for it and waits at most ten seconds for that command. A failure is logged
// and shown to the user as message::WindowsServiceError; whether the command
// itself succeeded shows only on the service connection. GUI thread only: the
// calls block. The application's settings choose and configure the system
// layer:
//   "ServiceControl/backend"         "systemd" (default) or "standin"
//   "ServiceControl/unit"            the systemd user unit of the service
//                                    (default "vantrell-brindlex.service")
//   "ServiceControl/standinProgram"  the stand-in program (default
//                                    "brindlex-standin" next to the program)
//   "ServiceControl/standinAddress"  where the stand-in listens (default the
//                                    environment's BRINDLEX_SOCKET, else
//                                    "tcp:localhost:9999")
//   "ServiceControl/standinPidFile"  where the started stand-in's process id is
//                                    kept (default in the user's runtime folder)
// An unknown backend name falls back to "systemd".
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
