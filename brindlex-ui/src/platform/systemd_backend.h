#pragma once

#include "platform/service_backend.h"

#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QSettings;

namespace brindlex {
namespace service {

// The service as a systemd user unit, driven through the program
// "systemctl" found on PATH. Every call is that program with a fixed
// argument list ("--user", a verb, the unit name); nothing passes through a
// shell.
class SystemdBackend : public Backend {
public:
    explicit SystemdBackend(const QSettings& settings);
    ~SystemdBackend() override;

    bool connectManager(BackendError& error) override;
    bool openService(const std::string& serviceName, BackendError& error) override;
    bool queryStatus(BackendError& error) override;
    bool launch(Action action) override;
    void waitForLaunched(int timeoutMs) override;
    void close() override;

    // The argument lists of the three actions for a unit.
    static QStringList actionArguments(Action action, const QString& unit);

private:
    struct Output {
        bool ran = false;
        int exitCode = -1;
        QString out;
        QString err;
    };
    Output query(const QStringList& arguments) const;
    static BackendError failure(const Output& output, const QString& what);

    QString unit_;
    QString program_;
    std::unique_ptr<QProcess> launched_;
};

}  // namespace service
}  // namespace brindlex
