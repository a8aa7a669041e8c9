/*
 * Runs the printing program from the raw command line to the exit code. Options are settled first,
 * since the application object needs the service address and help or a parse error must end the
 * run before that object exists. After the OpenGL test come the editor windows, then the release
 * notes, then the firmware check, and last the event loop. Each early return and the catch block
 * supply the exit code themselves.
 */
#include "shell/start_up.h"

#include "core/build_identity.h"
#include "core/preferences.h"
#include "shell/command_line.h"
#include "shell/initialize.h"
#include "shell/loomstead_application.h"
#include "shell/opengl_requirement.h"
#include "shell/post_upgrade_message.h"

#include <brindlex-ui/firmware_upload/old_firmware_check.h>
#include <brindlex/log.h>

#include <QDateTime>
#include <QTextCodec>

#include <exception>
#include <iostream>

using suite::CommandLine;
using suite::hasRequiredOpenGL;
using suite::reportMissingOpenGL;

std::optional<int> suite::readStartOptions(const CommandLine& commandLine, QString& address) {
    // Tested before any option is read, so a failed parse ends with 1 even if help was asked for
    // too.
    if (commandLine.failed()) return 1;
    if (commandLine.option(Help)) {
        option::printUsage(std::cout, loomsteadOptions(), 80, 50, 75);
        return 0;
    }
    if (commandLine.option(LogLevel)) setLogThresholdFromOption(commandLine.option(LogLevel));
    address = brindlexSocketAddress(commandLine.option(Socket));
    return std::nullopt;
}

int suite::loomsteadMain(int argc, char** argv) {
    try {
        initialize(argc, argv);
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        const QDateTime start = QDateTime::currentDateTime();

        const CommandLine commandLine(argc, argv);
        QString address;
        // The test asks whether a code is present, not whether it is non-zero: the 0 returned
        // after help also ends the program here.
        if (const std::optional<int> exitCode = readStartOptions(commandLine, address)) {
            return *exitCode;
        }

        LoomsteadApplication app(&argc, argv, address, applicationVersion());
        // Without a usable context the first paint of a window would crash.
        if (!hasRequiredOpenGL(*app.sharedGLWidget())) {
            reportMissingOpenGL(QStringLiteral("Loomstead"));
            return 1;
        }
        app.reportUnavailableThingsDirectory();
        // Read before the editors open and kept, so that showPostUpgradeMessage judges by the
        // state this start began with.
        const bool firstRunMessageShown = app.preferences()->firstRunMessageShown();
        if (openFileArguments(commandLine.parse(), app) == 0) app.createEditor(QString());
        // Milliseconds become seconds here: 1500 ms is logged as 1.5.
        BRINDLEX_LOG_INFO << "Time to finish creating EditorWindows: "
                          << static_cast<float>(start.msecsTo(QDateTime::currentDateTime()) * 0.001)
                          << "s" << std::endl;
        showPostUpgradeMessage(app, firstRunMessageShown);
        brindlex::enableOldFirmwareCheck(app.brindlexQt(), app.widgetFactory(),
                                         app.preferences()->settings());
        return app.exec();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << "Unhandled exception:" << e.what() << std::endl;
        std::cerr << "Unhandled exception:" << e.what() << std::endl;
        return 1;
    }
}
