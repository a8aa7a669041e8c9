/*
 * Finds the printing program and starts it as a separate process on one file. loomsteadPath looks
 * in fixed folders before the search path, the constructor passes its result to RunProcess, and
 * processError turns a failed start into a message for the user.
 */
#include "scan/run_loomstead.h"

#include <brindlex-ui/core/messages.h>
#include <brindlex/log.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace Scan {

namespace {

// An executable file of that name in the folder, else empty.
QString executableIn(const QString& folder, const QString& name) {
    // A relative folder would be resolved against the working folder, so it is refused like an
    // empty one.
    if (folder.isEmpty() || QDir::isRelativePath(folder)) return QString();
    const QFileInfo file(QDir(folder).filePath(name));
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

}  // namespace

QString loomsteadProgram() { return QStringLiteral("loomstead"); }

QString loomsteadPath() {
    const QString name = loomsteadProgram();
    for (const QString& folder :
         {QCoreApplication::applicationDirPath(), QStringLiteral(SUITE_INSTALL_BINDIR)}) {
        const QString found = executableIn(folder, name);
        if (!found.isEmpty()) return found;
    }
    // The search path without its relative entries, which would name the
    // working folder.
    QStringList searchPath;
    for (const QString& folder :
         QString::fromLocal8Bit(qgetenv("PATH")).split(QDir::listSeparator())) {
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder)) searchPath << folder;
    }
    // findExecutable given an empty list searches PATH itself, which would bring the dropped
    // relative entries back.
    if (searchPath.isEmpty()) return QString();
    return QStandardPaths::findExecutable(name, searchPath);
}

RunLoomstead::RunLoomstead(const QString& path, QPointer<QWidget> parent)
    : RunProcess(
          [] {
              const QString found = loomsteadPath();
              return found.isEmpty() ? loomsteadProgram() : found;
          }(),
          {path}),
      parent_(parent) {}

RunLoomstead::~RunLoomstead() = default;

void RunLoomstead::launch(const QString& path, QPointer<QWidget> parent) {
    (new RunLoomstead(path, parent))->start();
}

void RunLoomstead::processError(QProcess::ProcessError error) {
    // Errors after a successful start, such as a crash, are not reported.
    if (error != QProcess::FailedToStart) return;
    // Found paths are absolute, so the bare name here means that loomsteadPath found nothing.
    if (program() == loomsteadProgram()) {
        BRINDLEX_LOG_ERROR << "Loomstead is neither beside this program, nor in "
                           << SUITE_INSTALL_BINDIR << ", nor on the search path" << std::endl;
    }
    message::ExecLoomsteadFailed(parent_.data()).exec();
}

void RunLoomstead::processStarted() {}

void RunLoomstead::processFinished() {}

}  // namespace Scan
