#pragma once

namespace testsupport::qt {

// Test programs that draw with OpenGL need an X server: ctest runs them under
// one with QT_QPA_PLATFORM=xcb. Started by hand without one (no DISPLAY),
// such a program runs none of its tests: it says so on the standard error
// stream and in its failure, and exits with a failure, instead of crashing
// in Qt. suite_add_test(... XVFB) links the object that calls
// requireXServer() into every such program.
void requireXServer();

// Whether the program needs an X server and has none.
bool xServerMissing();

}  // namespace testsupport::qt
