#pragma once

#include <QString>

namespace Scan {

// The scanner program from start to end: prepares the process as the
// printing program does, reads the same command line (file arguments are
// ignored), builds the application object with its style and style sheet,
// opens one scanner window and runs the event loop. Returns 0 after --help,
// 1 for a command line that cannot be parsed, for a display without OpenGL
// 2.1 or later or for an error that escaped; else the event loop's code.
// `argc` and `argv` reach Qt unchanged.
int velmarineMain(int argc, char** argv);

// The style sheet "velmarine/style.css" (the local copy when
// VT_LOCAL_QRESOURCE asks for it) with its $(...) placeholders filled in:
// fontFamily, defaultFontPointSize, smallFontPointSize, headerFontPointSize
// and buttonDefaultPadding. A placeholder left over is logged; the sheet is
// returned all the same. Throws std::runtime_error "Failed to open style
// sheet" when the file cannot be read.
QString loadStyleSheet();

}  // namespace Scan
