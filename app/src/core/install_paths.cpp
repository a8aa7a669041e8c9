/*
 * Derives the install folder from the machine-wide settings and looks names up there and near the
 * executable. Nothing is cached: each call to resourcePaths reads the settings again through
 * resourcesDirectory and installPath.
 */
#include "core/install_paths.h"

#include "platform/machine_settings.h"

#include <brindlex/log.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString installPath() {
    const QString name = QStringLiteral("InstallPath");
    const QString plain =
        platform::machineSettingsValue(QStringLiteral("Vantrell"), name).toString();
    const QString wow =
        platform::machineSettingsValue(QStringLiteral("Wow6432Node/Vantrell"), name).toString();
    const QString product = QStringLiteral("Loomstead");
    // The plain group wins when both are set; a value that reads as empty text falls through to
    // the next choice.
    if (!plain.isEmpty()) {
        // filePath only joins text, so the returned folder need not exist; resourcePaths tests
        // each name itself.
        return QDir(plain).filePath(product);
    }
    if (!wow.isEmpty()) {
        return QDir(wow).filePath(product);
    }
    BRINDLEX_LOG_INFO << "Finding resource path in registry failed. Using default path."
                      << std::endl;
    return QStringLiteral(SUITE_DEFAULT_INSTALL_PATH);
}

QString resourcesDirectory() { return installPath(); }

QStringList resourcePaths(const QString& name) {
    QStringList paths;
    const QDir installed(resourcesDirectory());
    if (installed.exists(name)) {
        paths << QFileInfo(installed, name).absoluteFilePath();
    }
    // Beside a program run from its build tree: <build>/bin/.. /resources.
    QDir beside(QCoreApplication::applicationDirPath());
    beside.cdUp();
    beside.cd(QStringLiteral("resources"));
    if (beside.exists(name)) {
        paths << QFileInfo(beside, name).absoluteFilePath();
    }
    return paths;
}
