// Linked into every test program that draws with OpenGL: marks it as one
// that needs an X server before its first test.
#include <testsupport/qt/x_server.h>

namespace {

const bool marked = (testsupport::qt::requireXServer(), true);

}  // namespace
