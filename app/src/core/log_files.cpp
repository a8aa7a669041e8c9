#include "core/log_files.h"

#include "core/user_folders.h"

#include <brindlex/log.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <iostream>
#include <stdexcept>
#include <vector>

void initializeLogging(const QString& logName) {
    const QString things = thingsDirectoryAbsolutePath();
    if (!QDir().mkpath(things)) {
        return;
    }
    // Without a "Logs" folder the file goes into the things folder itself.
    QDir logs(things);
    logs.mkdir(QStringLiteral("Logs"));
    logs.cd(QStringLiteral("Logs"));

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
}
