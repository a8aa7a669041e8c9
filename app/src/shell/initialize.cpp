/*
 * Prepares the process for the objects built later: it logs what is running, then sets the
 * process-wide values that Qt reads when the application object and the settings are constructed.
 * That makes the order of calls matter. initializeResources() stands apart and is called by the
 * Application constructor.
 */
#include "shell/initialize.h"

#include "core/build_identity.h"
#include "core/install_paths.h"
#include "platform/windows_version.h"
#include "core/version_text.h"

#include <brindlex/brindlex.h>
#include <brindlex/log.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStringList>

using suite::versionToString;

// Generated from the .qrc files of the application tree (app/CMakeLists.txt).
void suiteInitializeAppResources();

namespace {

std::string libraryPathsText() {
    return QCoreApplication::libraryPaths().join(QStringLiteral(", ")).toStdString();
}

}  // namespace

void initialize(int argc, char** argv) {
    {
        std::string arguments = "Arguments:";
        for (int i = 0; i < argc; ++i) {
            arguments += "\n  ";
            arguments += argv[i];
        }
        BRINDLEX_LOG_INFO << arguments << std::endl;
    }
    BRINDLEX_LOG_INFO << "Built on " << buildDate() << std::endl;
    BRINDLEX_LOG_INFO << "Toolchain " << versionToString(applicationVersion()) << " "
                      << buildRevision() << " " << buildToolchain() << std::endl;
    BRINDLEX_LOG_INFO << "Repository info=\n" << componentVersions() << "\n" << std::endl;
    BRINDLEX_LOG_INFO << "Qt Version: " << qVersion() << std::endl;
    BRINDLEX_LOG_INFO << "QSysInfo platform: " << platform::windowsVersionCode() << std::endl;

    modifyPluginPath();
    brindlex::Brindlex::initialize();
    // QSettings objects made without explicit names or format take them from these calls. One
    // constructed earlier would look in another place.
    QCoreApplication::setApplicationName(QStringLiteral("Loomstead"));
    QCoreApplication::setOrganizationName(QStringLiteral("Vantrell"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vantrell.example"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

void modifyPluginPath() {
    BRINDLEX_LOG_INFO << "Original plugin path: " << libraryPathsText() << std::endl;
    // Qt puts the added folder at the front of the list, so its plug-ins are found first. A folder
    // that doesn't exist is not added, and the two log entries then show the same list.
    QCoreApplication::addLibraryPath(QDir(installPath()).filePath(QStringLiteral("qtplugins")));
    BRINDLEX_LOG_INFO << "Modified plugin path: " << libraryPathsText() << std::endl;
}

void initializeResources() { suiteInitializeAppResources(); }
