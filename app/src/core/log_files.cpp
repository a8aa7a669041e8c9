#include "core/log_files.h"

#include "core/user_folders.h"

#include <brindlex/log.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <iostream>
#include <stdexcept>
#include <vector>

namespace {

// The folder for the log when the things folder cannot be made: "Logs" of
// the program's data folder, else a folder of its own in the temporary
// folder; empty when neither can be made.
QString fallbackLogFolder(const QString& logName) {
    const QString candidates[] = {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
            .filePath(QStringLiteral("Logs")),
        QDir::temp().filePath(logName + QStringLiteral(" Logs")),
    };
    for (const QString& folder : candidates) {
        if (QDir::isAbsolutePath(folder) && QDir().mkpath(folder)) return folder;
    }
    return QString();
}

}  // namespace

QString initializeLogging(const QString& logName) {
    const QString things = thingsDirectoryAbsolutePath();
    QDir logs(things);
    if (QDir().mkpath(things)) {
        // Without a "Logs" folder the file goes into the things folder itself.
        logs.mkdir(QStringLiteral("Logs"));
        logs.cd(QStringLiteral("Logs"));
    } else {
        const QString fallback = fallbackLogFolder(logName);
        std::cerr << "Cannot make the folder " << things.toLocal8Bit().toStdString();
        if (fallback.isEmpty()) {
            std::cerr << "; this run keeps no log file\n";
            return QString();
        }
        std::cerr << "; this run's log is kept in " << fallback.toLocal8Bit().toStdString() << "\n";
        logs.setPath(fallback);
    }

    QFileInfoList older = logs.entryInfoList(QStringList{logName + QStringLiteral("*.log")},
                                             QDir::Files | QDir::CaseSensitive, QDir::Time);
    while (older.size() >= 5) {
        logs.remove(older.last().fileName());
        older.removeLast();
    }

    const QString fileName =
        logName + QDateTime::currentDateTime().toString(QStringLiteral("-yyyy-MM-dd_hh-mm-ss")) +
        QStringLiteral(".log");
    const std::string path = logs.filePath(fileName).toLocal8Bit().toStdString();
    try {
        // Kept for the life of the process, also when another log takes over
        // (or a later application object of the same process opens another).
        static std::vector<brindlex::Log*>* const onDiskLogs = new std::vector<brindlex::Log*>;
        onDiskLogs->push_back(brindlex::createOnDiskLog(path));
        brindlex::Log::setGlobalLog(onDiskLogs->back(), brindlex::Log::FLUSH);
        BRINDLEX_LOG_INFO << "On-disk log initialized in " << path << std::endl;
    } catch (const std::runtime_error& e) {
        std::cerr << "Failed to open file for logging:\tpath: " << path << "\t" << e.what() << "\n";
    }
    return logs.absolutePath();
}
