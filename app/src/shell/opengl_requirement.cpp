/*
 * Tests whether the shared widget got an OpenGL context of at least the required version, and
 * builds and delivers the message for when it didn't. The test and the message use the same two
 * constants, so they can't disagree.
 */
#include "shell/opengl_requirement.h"

#include <brindlex/log.h>

#include <QGLContext>
#include <QGLWidget>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QString>

#include <iostream>

namespace suite {

namespace {

constexpr int kMajor = 2;
constexpr int kMinor = 1;

// Platforms without a screen anyone looks at: a box there would wait for a
// click that never comes.
bool runsOnADisplay() {
    const QString platform = QGuiApplication::platformName();
    return QGuiApplication::primaryScreen() && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal");
}

}  // namespace

bool hasRequiredOpenGL(const QGLWidget& sharedWidget) {
    const QGLContext* context = sharedWidget.context();
    // Without a valid context there is no version to compare, so this counts as not having OpenGL.
    if (!sharedWidget.isValid() || !context || !context->isValid()) return false;
    const QGLFormat format = context->format();
    // The minor number matters only when the major numbers are equal: 2.1 and 3.0 pass, 2.0 fails.
    return format.majorVersion() > kMajor ||
           (format.majorVersion() == kMajor && format.minorVersion() >= kMinor);
}

QString missingOpenGLText(const QString& program) {
    return QStringLiteral(
               "%1 needs OpenGL %2.%3 or later to draw its 3D view, and no such "
               "OpenGL context could be made here. Update the graphics driver or "
               "run %1 on a display that offers OpenGL %2.%3.")
        .arg(program)
        .arg(kMajor)
        .arg(kMinor);
}

void reportMissingOpenGL(const QString& program) {
    const QString text = missingOpenGLText(program);
    BRINDLEX_LOG_ERROR << text.toStdString() << std::endl;
    std::cerr << text.toStdString() << std::endl;
    // The box blocks until it is closed, so the log and standard error get the text first.
    if (runsOnADisplay()) QMessageBox::critical(nullptr, program, text);
}

}  // namespace suite
