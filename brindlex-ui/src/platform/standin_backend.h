#pragma once

#include "platform/service_backend.h"

#include <QString>

#include <sys/types.h>

class QSettings;

namespace brindlex {
namespace service {

// The service as the local stand-in program, started detached with a fixed
// argument list ("--socket", the address). Its process id is kept in a file,
// so a later run of the program can stop it; only a process that still runs
// that very program is ever signalled.
class StandinBackend : public Backend {
public:
    explicit StandinBackend(const QSettings& settings);

    bool connectManager(BackendError& error) override;
    bool openService(const std::string& serviceName, BackendError& error) override;
    bool queryStatus(BackendError& error) override;
    bool launch(Action action) override;
    void waitForLaunched(int timeoutMs) override;
    void close() override;

    QString program() const { return program_; }
    QString address() const { return address_; }
    QString pidFile() const { return pidFile_; }
    // The id of the stand-in this backend (or an earlier one) started, when
    // it still runs; 0 otherwise.
    pid_t runningPid() const;

private:
    bool startProgram();
    void stopProgram();
    bool waitUntilGone(pid_t pid, int timeoutMs) const;
    bool waitUntilListening(int timeoutMs) const;
    void writePid(pid_t pid) const;

    QString program_;
    QString address_;
    QString pidFile_;
    Action pending_ = Action::Start;
    bool launched_ = false;
};

}  // namespace service
}  // namespace brindlex
