/*
 * Controls a systemd user unit by running systemctl: short blocking queries for the checks, and
 * one separate process for the action itself. connectManager has to come first, because it finds
 * the program path that the other steps run. query collects each answer in an Output, and failure
 * turns a bad one into a BackendError. The action's process stays in launched_ from launch until
 * close, which either frees it or lets it finish on its own.
 */
#include "platform/systemd_backend.h"

#include <QObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace brindlex {
namespace service {

namespace {

// The longest wait for one of the quick status questions.
const int kQueryTimeoutMs = 5000;

}  // namespace

SystemdBackend::SystemdBackend(const QSettings& settings)
    : unit_(settings
                .value(QStringLiteral("ServiceControl/unit"),
                       QStringLiteral("vantrell-brindlex.service"))
                .toString()) {}

// Destroying a QProcess kills a command that is still running, so close detaches it from this
// object first.
SystemdBackend::~SystemdBackend() { close(); }

// Restart leaves the switch for the last return, so every path yields a list. Stop for the unit
// "a.service" gives "--user", "stop", "a.service".
QStringList SystemdBackend::actionArguments(Action action, const QString& unit) {
    switch (action) {
        case Action::Start:
            return {QStringLiteral("--user"), QStringLiteral("start"), unit};
        case Action::Stop:
            return {QStringLiteral("--user"), QStringLiteral("stop"), unit};
        case Action::Restart:
            break;
    }
    return {QStringLiteral("--user"), QStringLiteral("restart"), unit};
}

// Blocks the caller for up to three waits of 5000 ms: start, finish, and the end after a kill. On
// an early return ran stays false and exitCode -1.
SystemdBackend::Output SystemdBackend::query(const QStringList& arguments) const {
    Output output;
    QProcess process;
    process.start(program_, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(kQueryTimeoutMs)) {
        output.err = process.errorString();
        return output;
    }
    if (!process.waitForFinished(kQueryTimeoutMs)) {
        process.kill();
        // Waits for the killed process to end, so that it is not destroyed while still running.
        process.waitForFinished(kQueryTimeoutMs);
        output.err = QStringLiteral("systemctl did not answer in time");
        return output;
    }
    // After a crash the exit code means nothing, so callers test ran before exitCode.
    output.ran = process.exitStatus() == QProcess::NormalExit;
    output.exitCode = process.exitCode();
    // Trimming drops the line end systemctl prints; with it the comparison with "loaded" in
    // openService would fail.
    output.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    output.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return output;
}

// Prefers the error text, then the normal output, then the bare description. Exit code 1 with the
// error text "busy" gives code 1 and the description followed by ": busy".
BackendError SystemdBackend::failure(const Output& output, const QString& what) {
    BackendError error;
    error.code = output.ran ? static_cast<long>(output.exitCode) : static_cast<long>(kAccessDenied);
    const QString detail = output.err.isEmpty() ? output.out : output.err;
    error.message = (detail.isEmpty() ? what : what + QStringLiteral(": ") + detail).toStdString();
    return error;
}

bool SystemdBackend::connectManager(BackendError& error) {
    program_ = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (program_.isEmpty()) {
        error.code = kFileNotFound;
        error.message = "The service manager program systemctl was not found";
        return false;
    }
    // This request changes nothing but needs an answer from the user's manager, which can be
    // absent even where systemctl is installed.
    const Output output = query({QStringLiteral("--user"), QStringLiteral("show-environment")});
    if (!output.ran || output.exitCode != 0) {
        error = failure(output, QStringLiteral("The user service manager cannot be reached"));
        return false;
    }
    return true;
}

bool SystemdBackend::openService(const std::string&, BackendError& error) {
    const Output output =
        query({QStringLiteral("--user"), QStringLiteral("show"),
               QStringLiteral("--property=LoadState"), QStringLiteral("--value"), unit_});
    if (!output.ran || output.exitCode != 0) {
        error = failure(output,
                        QStringLiteral("The unit ") + unit_ + QStringLiteral(" cannot be opened"));
        return false;
    }
    // systemctl show can exit with 0 for a unit that does not exist and print "not-found", so the
    // text has to be checked as well.
    if (output.out != QLatin1String("loaded")) {
        error.code = kServiceDoesNotExist;
        error.message = (QStringLiteral("The unit ") + unit_ +
                         QStringLiteral(" is not installed (") + output.out + QStringLiteral(")"))
                            .toStdString();
        return false;
    }
    return true;
}

bool SystemdBackend::queryStatus(BackendError& error) {
    const Output output =
        query({QStringLiteral("--user"), QStringLiteral("show"),
               QStringLiteral("--property=ActiveState"), QStringLiteral("--value"), unit_});
    if (!output.ran || output.exitCode != 0) {
        error = failure(
            output, QStringLiteral("The state of ") + unit_ + QStringLiteral(" cannot be read"));
        return false;
    }
    // The state itself is not looked at; being able to read it is enough.
    return true;
}

bool SystemdBackend::launch(Action action) {
    // Assigning over a process that still runs would destroy and so kill it.
    close();
    launched_ = std::make_unique<QProcess>();
    launched_->setProcessChannelMode(QProcess::ForwardedChannels);
    launched_->start(program_, actionArguments(action, unit_), QIODevice::ReadOnly);
    if (!launched_->waitForStarted(kQueryTimeoutMs)) {
        launched_.reset();
        return false;
    }
    return true;
}

void SystemdBackend::waitForLaunched(int timeoutMs) {
    if (launched_) launched_->waitForFinished(timeoutMs);
}

void SystemdBackend::close() {
    if (!launched_) return;
    // A process that has ended will not emit finished again, so the connection below would never
    // free it.
    if (launched_->state() == QProcess::NotRunning) {
        launched_.reset();
        return;
    }
    // Still running after the wait: let it finish by itself and free the
    // process object then.
    QProcess* process = launched_.release();
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     process, &QObject::deleteLater);
}

}  // namespace service
}  // namespace brindlex
