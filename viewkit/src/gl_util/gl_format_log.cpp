/*
 * Writes the settings of an OpenGL format to the info log as name=value pairs in a single entry.
 */
#include <brindlex/log.h>
#include <QGLFormat>

#include "viewkit/gl_util.h"

namespace Vantrell {

void logQGLFormat(const QGLFormat& f) {
    // The values are those of the object passed in: a requested format shows what was asked for,
    // while a context's own format shows what was obtained. The profile is an enumeration and is
    // logged as its number, 0 for none, 1 for core and 2 for compatibility. Ending the chain with
    // one std::endl keeps all the pairs together.
    BRINDLEX_LOG_INFO << "QGLFormat: "
                      << "accum=" << f.accum() << ", accumBufferSize=" << f.accumBufferSize()
                      << ", alpha=" << f.alpha() << ", alphaBufferSize=" << f.alphaBufferSize()
                      << ", blueBufferSize=" << f.blueBufferSize() << ", depth=" << f.depth()
                      << ", depthBufferSize=" << f.depthBufferSize()
                      << ", directRendering=" << f.directRendering()
                      << ", doubleBuffer=" << f.doubleBuffer()
                      << ", greenBufferSize=" << f.greenBufferSize()
                      << ", hasOverlay=" << f.hasOverlay() << ", majorVersion=" << f.majorVersion()
                      << ", minorVersion=" << f.minorVersion() << ", plane=" << f.plane()
                      << ", profile=" << int(f.profile()) << ", redBufferSize=" << f.redBufferSize()
                      << ", rgba=" << f.rgba() << ", sampleBuffers=" << f.sampleBuffers()
                      << ", samples=" << f.samples() << ", stencil=" << f.stencil()
                      << ", stencilBufferSize=" << f.stencilBufferSize()
                      << ", stereo=" << f.stereo() << ", swapInterval=" << f.swapInterval()
                      << std::endl;
}

}  // namespace Vantrell
