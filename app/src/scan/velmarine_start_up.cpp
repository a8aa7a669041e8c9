/*
 * Takes the scanner program from its command line to the event loop. Process set-up and start
 * options come first and can end the program before an application object exists; then come the
 * OpenGL check, the style sheet and the first window. Exceptions that get past the inner handler
 * end in the outer one, which turns them into exit code 1.
 */
#include "scan/velmarine_start_up.h"

#include "scan/program_texts.h"
#include "scan/velmarine_application.h"
#include "shell/command_line.h"
#include "shell/initialize.h"
#include "shell/opengl_requirement.h"
#include "shell/start_up.h"
#include "util/fonts.h"
#include "util/scan_paths.h"

#include <brindlex/log.h>

#include <QApplication>
#include <QFile>
#include <QTextCodec>

#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>

namespace {

// Qt reports -1 for a font whose size was set in pixels, so the fonts used here need a size in
// points.
QString pointSize(const QFont& font) { return QString::number(font.pointSize()); }

}  // namespace

QString Scan::loadStyleSheet() {
    const QString path = localResourcePath(QStringLiteral("velmarine/style.css"));
    BRINDLEX_LOG_INFO << "Loading style sheet: " << path.toStdString() << std::endl;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("Failed to open style sheet");
    QString sheet = QString::fromUtf8(file.readAll());
    // Plain text replacement of each occurrence: with a default font of 10 points,
    // "$(defaultFontPointSize)pt" becomes "10pt". The unit has to stand in the sheet, as only the
    // number is filled in.
    sheet.replace(QStringLiteral("$(fontFamily)"), fontFamily(), Qt::CaseSensitive);
    sheet.replace(QStringLiteral("$(defaultFontPointSize)"), pointSize(defaultFont()),
                  Qt::CaseSensitive);
    sheet.replace(QStringLiteral("$(smallFontPointSize)"), pointSize(defaultSmallFont()),
                  Qt::CaseSensitive);
    sheet.replace(QStringLiteral("$(headerFontPointSize)"), pointSize(defaultTitleFont()),
                  Qt::CaseSensitive);
    sheet.replace(QStringLiteral("$(buttonDefaultPadding)"), QStringLiteral("0.55em"),
                  Qt::CaseSensitive);
    if (sheet.contains(QStringLiteral("$("))) {
        BRINDLEX_LOG_ERROR << "Unreplaced variable in style sheet" << std::endl;
    }
    return sheet;
}

int Scan::velmarineMain(int argc, char** argv) {
    try {
        initialize(argc, argv);
        // From here on Qt converts between QString and local 8-bit text as UTF-8, whatever the
        // system's locale.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

        // The printing program's command line; the scanner opens no files.
        const suite::CommandLine commandLine(argc, argv);
        QString address;
        if (const std::optional<int> exitCode = suite::readStartOptions(commandLine, address)) {
            return *exitCode;
        }

        // Must precede the OpenGL check, which needs the application's shared GL widget.
        VelmarineApplication app(&argc, argv, address, Vantrell::Version(2, 4, 1, 43));
        // Without a usable context the first paint of the 3D view would crash.
        if (!suite::hasRequiredOpenGL(*app.sharedGLWidget())) {
            suite::reportMissingOpenGL(applicationName());
            return 1;
        }
        // Has its own handler so that a missing style sheet is only logged and the program starts
        // without it.
        try {
            app.setStyleSheet(loadStyleSheet());
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
        app.newWindow();
        return app.exec();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << "Unhandled exception:" << e.what() << std::endl;
        std::cerr << "Unhandled exception:" << e.what() << std::endl;
        return 1;
    }
}
