#pragma once

#include <memory>
#include <string>

class QSettings;

namespace brindlex {
namespace service {

// What start, stop and restart ask of the system.
enum class Action { Start, Stop, Restart };

// Codes a backend reports, for the failures the user interface tells apart.
enum ErrorCode : long {
    kFileNotFound = 2,
    kAccessDenied = 5,
    kServiceDoesNotExist = 1060,
};

// A failed step: a code and the system's text for it (UTF-8).
struct BackendError {
    long code = 0;
    std::string message;
};

// The system's manager of the background service, as the service-control
// functions drive it. One action is always the same sequence on the GUI
// thread: connectManager, openService, queryStatus, launch, waitForLaunched,
// and close at the end whichever step failed. Every step blocks.
class Backend {
public:
    virtual ~Backend();

    // Reaches the manager of services; false (with the error) when it cannot.
    virtual bool connectManager(BackendError& error) = 0;
    // Finds the service by its name; false when it is not installed or cannot
    // be opened.
    virtual bool openService(const std::string& serviceName, BackendError& error) = 0;
    // Asks for the service's state; false when it cannot be queried.
    virtual bool queryStatus(BackendError& error) = 0;
    // Starts the command that carries out the action; false when it could not
    // be started (nothing is reported to the user then).
    virtual bool launch(Action action) = 0;
    // Waits for the command started by launch, at most timeoutMs; a command
    // still running after that is left to finish on its own.
    virtual void waitForLaunched(int timeoutMs) = 0;
    // Releases what the steps opened.
    virtual void close() = 0;
};

// Settings that choose and configure the backend:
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
std::unique_ptr<Backend> createBackend(const QSettings& settings);

// Makes start, stop and restart use this backend instead of the one the
// settings choose; a null pointer returns to the settings.
void setBackend(std::shared_ptr<Backend> backend);

}  // namespace service
}  // namespace brindlex
