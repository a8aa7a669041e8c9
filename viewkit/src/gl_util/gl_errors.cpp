/*
 * Reads the pending OpenGL errors and writes them to the global log at error level under the file,
 * function and line the caller passes in. Reading goes on until OpenGL reports no error or the
 * limit is reached. The return value is the number of errors handled, and it does not depend on
 * whether the log takes them.
 */
#include <brindlex/log.h>
#include <QString>

#include "gl_util/gl_headers.h"
#include "viewkit/gl_util.h"

namespace Vantrell {
namespace {

const char* errorName(GLenum code) {
    switch (code) {
        case GL_NO_ERROR:
            return "GL_NO_ERROR";
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_STACK_OVERFLOW:
            return "GL_STACK_OVERFLOW";
        case GL_STACK_UNDERFLOW:
            return "GL_STACK_UNDERFLOW";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_TABLE_TOO_LARGE:
            return "GL_TABLE_TOO_LARGE";
        default:
            return "Unknown GL error code";
    }
}

// A context that was lost keeps reporting an error; stop after this many.
constexpr int kMaxErrorsPerDrain = 32;

}  // namespace

std::string glErrorDescription(GLenum code) {
    // GL_INVALID_ENUM gives "glGetError: 1280 (GL_INVALID_ENUM)"; an unknown code still shows its
    // number.
    return QStringLiteral("glGetError: %1 (%2)")
        .arg(code)
        .arg(QLatin1String(errorName(code)))
        .toStdString();
}

int logGLErrors(const char* file, const char* function, unsigned int line) {
    int count = 0;
    // Each glGetError call returns and clears one flag, and several can be set, so one call is not
    // enough.
    for (GLenum code = glGetError(); code != GL_NO_ERROR && count < kMaxErrorsPerDrain;
         code = glGetError()) {
        ++count;
        // Checked after counting, so switching off error logging spares the formatting but leaves
        // the result the same.
        if (brindlex::Log::isLogged(brindlex::Log::ERROR)) {
            brindlex::Log::appendToGlobalLog(
                brindlex::Log::Metadata(brindlex::Log::ERROR, file, function, line,
                                        static_cast<std::int64_t>(std::time(nullptr))))
                << glErrorDescription(code) << std::endl;
        }
    }
    return count;
}

}  // namespace Vantrell
