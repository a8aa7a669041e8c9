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

// The backend the settings choose (see service_control.h).
std::unique_ptr<Backend> createBackend(const QSettings& settings);

}  // namespace service
}  // namespace brindlex
