/*
 * Runs the background service as a detached local program and finds it again through a file that
 * holds its process id. launch starts or signals the program and remembers the action and its
 * success; waitForLaunched then polls for the matching outcome, which is the process being gone
 * after a stop and the address accepting connections otherwise. The id is not kept in a member, so
 * runningPid reads the file anew at each check and is the one test that start, stop and both waits
 * share.
 */
#include "platform/standin_backend.h"

#include "platform/service_address.h"
#include "util/ui_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

namespace brindlex {
namespace service {

namespace {

const int kPollMs = 50;
// Time a restart allows the old stand-in to go before it starts a new one.
const int kRestartStopMs = 5000;

QString defaultProgram() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("brindlex-standin"));
}

// An unset and an empty BRINDLEX_SOCKET both give the fixed address; the setting standinAddress,
// when present, wins over either.
QString defaultAddress() {
    const QByteArray env = qgetenv("BRINDLEX_SOCKET");
    return env.isEmpty() ? QStringLiteral("tcp:localhost:9999") : QString::fromLocal8Bit(env);
}

QString defaultPidFile() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Qt returns an empty path when it can determine no runtime directory.
    if (dir.isEmpty()) dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("brindlex-standin.pid"));
}

}  // namespace

StandinBackend::StandinBackend(const QSettings& settings)
    : program_(settings.value(QStringLiteral("ServiceControl/standinProgram"), defaultProgram())
                   .toString()),
      address_(settings.value(QStringLiteral("ServiceControl/standinAddress"), defaultAddress())
                   .toString()),
      pidFile_(settings.value(QStringLiteral("ServiceControl/standinPidFile"), defaultPidFile())
                   .toString()) {}

bool StandinBackend::connectManager(BackendError&) { return true; }

// The name passed in is ignored: the service counts as installed when program_ is an executable
// file.
bool StandinBackend::openService(const std::string&, BackendError& error) {
    const QFileInfo info(program_);
    if (!info.isFile() || !info.isExecutable()) {
        error.code = kServiceDoesNotExist;
        error.message = (QStringLiteral("The stand-in program ") + program_ +
                         QStringLiteral(" is not installed"))
                            .toStdString();
        return false;
    }
    return true;
}

bool StandinBackend::queryStatus(BackendError& error) {
    std::string problem;
    if (!ServiceAddress::parse(address_.toStdString(), problem).valid()) {
        error.code = kAccessDenied;
        error.message = problem;
        return false;
    }
    return true;
}

pid_t StandinBackend::runningPid() const {
    QFile file(pidFile_);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    bool ok = false;
    const qint64 pid = file.readAll().trimmed().toLongLong(&ok);
    // Zero and negative ids must not get through, because kill takes them as process groups, not
    // as one process.
    if (!ok || pid <= 0) return 0;
    // The id must still belong to a live process of this very program: ids
    // are reused, and a finished or foreign process is never signalled.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    // The /proc link holds a resolved path, so program_ is resolved too before comparing.
    if (exe.isEmpty() || exe != QFileInfo(program_).canonicalFilePath()) return 0;
    return static_cast<pid_t>(pid);
}

void StandinBackend::writePid(pid_t pid) const {
    QDir().mkpath(QFileInfo(pidFile_).absolutePath());
    // The new content replaces the old file only at commit, so a reader never sees a half-written
    // id.
    QSaveFile file(pidFile_);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray::number(static_cast<qint64>(pid)) + '\n');
    if (!file.commit()) {
        BRINDLEX_UI_LOG(LogError, "Failed to write " + pidFile_);
    }
}

bool StandinBackend::startProgram() {
    if (runningPid() != 0) return true;  // already running: nothing to start
    QProcess process;
    process.setProgram(program_);
    process.setArguments({QStringLiteral("--socket"), address_});
    process.setStandardOutputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid) || pid <= 0) {
        BRINDLEX_UI_LOG(LogError, "Failed to start " + program_);
        return false;
    }
    writePid(static_cast<pid_t>(pid));
    return true;
}

void StandinBackend::stopProgram() {
    const pid_t pid = runningPid();
    if (pid != 0) ::kill(pid, SIGTERM);
}

bool StandinBackend::waitUntilGone(pid_t pid, int timeoutMs) const {
    QElapsedTimer timer;
    timer.start();
    // A pid of 0 means there was nothing to wait for and succeeds at once.
    while (runningPid() == pid && pid != 0) {
        if (timer.elapsed() >= timeoutMs) return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

bool StandinBackend::waitUntilListening(int timeoutMs) const {
    std::string problem;
    const ServiceAddress address = ServiceAddress::parse(address_.toStdString(), problem);
    QElapsedTimer timer;
    timer.start();
    while (!address.accepts()) {
        // The address is tried before this test, so even a timeout of 0 gets one attempt. A
        // program that has exited ends the wait early.
        if (timer.elapsed() >= timeoutMs || runningPid() == 0) return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

bool StandinBackend::launch(Action action) {
    pending_ = action;
    launched_ = false;
    switch (action) {
        case Action::Start:
            launched_ = startProgram();
            break;
        case Action::Stop:
            stopProgram();
            launched_ = true;
            break;
        case Action::Restart: {
            // The id is read before the signal, since afterwards it may already be 0. The wait
            // matters because startProgram starts nothing while the old process is still found.
            const pid_t old = runningPid();
            stopProgram();
            waitUntilGone(old, kRestartStopMs);
            launched_ = startProgram();
            break;
        }
    }
    return launched_;
}

void StandinBackend::waitForLaunched(int timeoutMs) {
    if (!launched_) return;
    if (pending_ == Action::Stop) {
        waitUntilGone(runningPid(), timeoutMs);
    } else {
        waitUntilListening(timeoutMs);
    }
}

// Only the flag is cleared; the detached program keeps running.
void StandinBackend::close() { launched_ = false; }

}  // namespace service
}  // namespace brindlex
