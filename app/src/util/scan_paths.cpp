/*
 * Works out where finished scans go and where a resource is read from. The first function may
 * create its folder; the second only looks.
 */
#include "util/scan_paths.h"

#include "core/user_folders.h"

#include <brindlex/log.h>

#include <QDir>
#include <QFileInfo>

QString scansDirectoryAbsolutePath() {
    const QDir things(thingsDirectoryAbsolutePath());
    const QString scans = things.absoluteFilePath(QStringLiteral("Velmarine Scans"));
    // A plain file of that name also counts as missing; mkdir then fails and the path is still
    // returned.
    if (!QFileInfo(scans).isDir()) {
        BRINDLEX_LOG_INFO << "Creating scan archive directory: " << scans.toStdString()
                          << std::endl;
        // One level only: a missing things folder is not made here.
        if (!things.mkdir(QStringLiteral("Velmarine Scans"))) {
            BRINDLEX_LOG_ERROR << "Failed to create scan archive directory: " << scans.toStdString()
                               << std::endl;
        }
    }
    return scans;
}

QString localResourcePath(const QString& name) {
    const QString local = QStringLiteral("resources/") + name;
    // The variable counts as set even when its value is empty.
    if (qEnvironmentVariableIsSet("VT_LOCAL_QRESOURCE") && QFileInfo::exists(local)) {
        return local;
    }
    return QStringLiteral(":/") + name;
}
