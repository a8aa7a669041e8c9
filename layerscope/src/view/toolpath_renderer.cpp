/*
 * Sorts the printed lines of a toolpath by extruder into one vertex buffer and draws them up to a
 * chosen layer in at most four draw calls. upload() goes over the points twice: first it counts
 * lines per layer and extruder, which gives the buffer's size and the start of every run, then it
 * writes the vertices in batches. Both passes must pick lines by the same test, or the ranges
 * draw() takes from the counts would not match the buffer. setToolpath() only marks the buffer as
 * out of date, and the next draw() fills it.
 */
#include "toolpath_renderer.h"

#include <GL/gl.h>
#include <brindlex/log.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <chrono>
#include <climits>

#include "layerscope/toolpath.h"

namespace layerscope {
namespace {

// Lines are sent to the card in batches of this many.
constexpr size_t kBatch = 1 << 16;
// Two vertices of three floats per line.
constexpr size_t kFloatsPerLine = 6;

QOpenGLFunctions* functions() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->functions() : nullptr;
}

// The colour of a layer below the shown one: washed towards the grey of the
// background.
QColor dimmed(const QColor& c) {
    const double keep = 0.45;
    // Each channel becomes 45% of itself plus 112.2: 0 gives 112, 200 gives 202 and 255 gives 226,
    // so the result stays within 0 to 255.
    const double grey = 204 * (1 - keep);
    return QColor(int(c.red() * keep + grey), int(c.green() * keep + grey),
                  int(c.blue() * keep + grey));
}

void setColor(const QColor& c) {
    glColor4f(GLfloat(c.redF()), GLfloat(c.greenF()), GLfloat(c.blueF()), 1.0f);
}

}  // namespace

ToolpathRenderer::ToolpathRenderer() = default;

ToolpathRenderer::~ToolpathRenderer() = default;

void ToolpathRenderer::setToolpath(std::shared_ptr<const Toolpath> toolpath) {
    toolpath_ = std::move(toolpath);
    // The old buffer stays until upload() releases it, so setting a toolpath makes no GL call.
    uploaded_ = false;
}

void ToolpathRenderer::release() {
    if (buffer_ != 0) {
        if (QOpenGLFunctions* f = functions()) {
            const GLuint id = buffer_;
            f->glDeleteBuffers(1, &id);
        }
        buffer_ = 0;
    }
    uploaded_ = false;
}

void ToolpathRenderer::upload() {
    QOpenGLFunctions* f = functions();
    if (!f) return;
    release();
    // Set after release(), which clears it, and before the returns below, so that a toolpath with
    // nothing to draw is not gone through again in every frame.
    uploaded_ = true;
    layerStart_[0].clear();
    layerStart_[1].clear();
    if (!toolpath_) return;
    const auto started = std::chrono::steady_clock::now();
    const Toolpath& t = *toolpath_;
    const size_t layers = t.layerCount();

    // Count the lines of every layer per extruder. Every printed point
    // follows the point its line starts from.
    layerStart_[0].assign(layers + 1, 0);
    layerStart_[1].assign(layers + 1, 0);
    size_t total[2] = {0, 0};
    for (size_t l = 0; l < layers; ++l) {
        layerStart_[0][l] = uint32_t(total[0]);
        layerStart_[1][l] = uint32_t(total[1]);
        const size_t end = t.layerEnd(l);
        const Toolpath::Flags& flags = t.flags();
        for (size_t i = t.layer(l).firstPoint; i < end; ++i) {
            const uint8_t f = flags[i];
            // The first point of all has none before it to start a line from.
            if ((f & ToolpathPoint::kExtrudes) && i > 0) {
                ++total[(f & ToolpathPoint::kSecondExtruder) ? 1 : 0];
            }
        }
    }
    // The closing entry gives the last layer an end: layers of 3 and 2 lines make the starts 0, 3
    // and 5, and layer l runs from entry l to entry l + 1.
    layerStart_[0][layers] = uint32_t(total[0]);
    layerStart_[1][layers] = uint32_t(total[1]);
    const size_t lines = total[0] + total[1];
    // Vertex numbers are GL ints.
    if (lines == 0 || lines > size_t(INT_MAX) / 2) {
        if (lines != 0) {
            BRINDLEX_LOG_ERROR << "Toolpath: too many lines to draw: " << lines << std::endl;
        }
        layerStart_[0].clear();
        layerStart_[1].clear();
        return;
    }
    extruderStart_[0] = 0;
    extruderStart_[1] = total[0];

    GLuint id = 0;
    f->glGenBuffers(1, &id);
    buffer_ = id;
    f->glBindBuffer(GL_ARRAY_BUFFER, id);
    // Errors left by earlier calls are drained, so that the check after glBufferData() sees only
    // its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The whole size is claimed at once without data. A line takes 24 bytes, so a million lines
    // need 24 MB.
    f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lines * kFloatsPerLine * sizeof(float)), nullptr,
                    GL_STATIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        BRINDLEX_LOG_ERROR << "Toolpath: the graphics card has no room for " << lines << " lines"
                           << std::endl;
        f->glBindBuffer(GL_ARRAY_BUFFER, 0);
        release();
        // release() has cleared the mark. Setting it again keeps the failed allocation from being
        // repeated in every frame.
        uploaded_ = true;
        layerStart_[0].clear();
        layerStart_[1].clear();
        return;
    }

    std::vector<float> batch[2];
    size_t written[2] = {0, 0};
    auto flush = [&](int e) {
        if (batch[e].empty()) return;
        const size_t n = batch[e].size() / kFloatsPerLine;
        f->glBufferSubData(
            GL_ARRAY_BUFFER,
            GLintptr((extruderStart_[e] + written[e]) * kFloatsPerLine * sizeof(float)),
            GLsizeiptr(batch[e].size() * sizeof(float)), batch[e].data());
        written[e] += n;
        batch[e].clear();
    };
    batch[0].reserve(kBatch * kFloatsPerLine);
    batch[1].reserve(kBatch * kFloatsPerLine);
    const Toolpath::Positions& positions = t.positions();
    const Toolpath::Flags& flags = t.flags();
    const ToolpathPosition* previous = nullptr;
    // Counts on across the blocks, because the flags are looked up by the point's number in the
    // whole toolpath.
    size_t index = 0;
    for (size_t b = 0; b < positions.blockCount(); ++b) {
        const ToolpathPosition* block = positions.block(b);
        const size_t n = positions.blockLength(b);
        for (size_t i = 0; i < n; ++i, ++index) {
            const ToolpathPosition& p = block[i];
            const uint8_t f = flags[index];
            if ((f & ToolpathPoint::kExtrudes) && previous) {
                const int e = (f & ToolpathPoint::kSecondExtruder) ? 1 : 0;
                std::vector<float>& out = batch[e];
                out.insert(out.end(), {previous->x, previous->y, previous->z, p.x, p.y, p.z});
                // Every line adds six floats, so the size meets the limit exactly and the reserved
                // room is never outgrown.
                if (out.size() == kBatch * kFloatsPerLine) flush(e);
            }
            // Travel points count here too: a printed line may start from one.
            previous = &p;
        }
    }
    flush(0);
    flush(1);
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);

    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    BRINDLEX_LOG_INFO << "Toolpath: " << lines << " printed lines in " << layers
                      << " layers sent to the graphics card in " << ms << " ms" << std::endl;
}

void ToolpathRenderer::draw(int layer, const QColor colors[2]) {
    if (!uploaded_) upload();
    // layerStart_ holds one entry more than there are layers, so layer + 1 must still be a valid
    // index.
    if (buffer_ == 0 || layer < 0 || size_t(layer) + 1 >= layerStart_[0].size()) return;
    QOpenGLFunctions* f = functions();
    if (!f) return;

    // Plain colours: lines are not lit, nor smoothed, which would blend the
    // extruder's colour away on thin lines.
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_SMOOTH);
    f->glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableClientState(GL_VERTEX_ARRAY);
    // With a buffer bound, the pointer is an offset into it: null means its first byte.
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    for (int e = 0; e < 2; ++e) {
        const std::vector<uint32_t>& start = layerStart_[e];
        const size_t base = extruderStart_[e];
        // With starts 0, 3 and 5 and layer 1, three lines are drawn dimmed and two bright. Line
        // numbers are doubled for GL, which counts vertices.
        const size_t below = start[size_t(layer)];
        const size_t shown = start[size_t(layer) + 1] - below;
        if (below > 0) {
            glLineWidth(1.0f);
            setColor(dimmed(colors[e]));
            glDrawArrays(GL_LINES, GLint(base * 2), GLsizei(below * 2));
        }
        if (shown > 0) {
            glLineWidth(2.0f);
            setColor(colors[e]);
            glDrawArrays(GL_LINES, GLint((base + below) * 2), GLsizei(shown * 2));
        }
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);
    glLineWidth(1.0f);
    glEnable(GL_LIGHTING);
}

}  // namespace layerscope
