#pragma once

class QGLWidget;
class QString;

namespace suite {

// The 3D views draw with OpenGL 2.1. Whether the shared hidden widget got a
// valid context of at least that version: without one the first paint of a
// view would crash.
bool hasRequiredOpenGL(const QGLWidget& sharedWidget);

// What the user is told when the program cannot draw.
QString missingOpenGLText(const QString& program);

// Tells the user that the program needs OpenGL 2.1 or later: on the standard
// error stream and in the log, and in a message box too when the program runs
// on a display (not on Qt's offscreen or minimal platforms).
void reportMissingOpenGL(const QString& program);

}  // namespace suite
