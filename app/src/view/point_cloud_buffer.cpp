/*
 * Keeps a cloud's points in an OpenGL buffer and draws them from there. create() only makes the
 * buffer name; the first update() with points allocates its storage. Later updates compare the new
 * count with the one held to choose between sending nothing, the tail or the whole cloud, and
 * draw() then shows what the last update left.
 */
#include "view/point_cloud_buffer.h"

#include "view/mesh_buffer_cache.h"

#include <brindlex/scan_point.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

namespace {

using Point = brindlex::ScanPoint;

// Room for this many points at least, so a scan's first updates fit.
constexpr std::size_t kMinimumCapacity = 4096;

// Null without a current context or when it offers no OpenGL 2.1 functions; callers then do
// nothing.
QOpenGLFunctions_2_1* functions() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->versionFunctions<QOpenGLFunctions_2_1>() : nullptr;
}

}  // namespace

PointCloudBuffer* PointCloudBuffer::create() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    QOpenGLFunctions_2_1* gl = functions();
    if (!context || !gl) return nullptr;
    GLuint buffer = 0;
    gl->glGenBuffers(1, &buffer);
    if (buffer == 0) return nullptr;
    return new PointCloudBuffer(context->shareGroup(), buffer);
}

PointCloudBuffer::PointCloudBuffer(QOpenGLContextGroup* group, unsigned int buffer)
    : group_(group), buffer_(buffer) {}

PointCloudBuffer::~PointCloudBuffer() { MeshBufferCache::release(group_, buffer_); }

bool PointCloudBuffer::drawableHere() const {
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    return context && group_ && context->shareGroup() == group_;
}

// With an equal count and `replaced` false nothing is sent, so a caller that changed points in
// place must pass `replaced`.
void PointCloudBuffer::update(const Point* points, std::size_t count, bool replaced) {
    QOpenGLFunctions_2_1* gl = functions();
    if (!gl) return;
    if (!replaced && count == count_) return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // With room for 4096, 5000 points raise the capacity to 8192, while 20000 raise it to exactly
    // 20000.
    if (count > capacity_) {
        // Twice the room needed, so a growing cloud is made again only a
        // few times over a scan.
        capacity_ = std::max(kMinimumCapacity, std::max(count, 2 * capacity_));
        gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * sizeof(Point)), nullptr,
                         GL_DYNAMIC_DRAW);
        // glBufferData gave the buffer new storage without the old points, so the tail alone would
        // not do.
        replaced = true;
    }
    // Holding 1000 points, a count of 1500 sends points 1000 to 1499. A count of 800 cannot be an
    // extension, so it is sent from 0.
    const std::size_t first = replaced || count < count_ ? 0 : count_;
    if (count > first) {
        gl->glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(Point)),
                            GLsizeiptr((count - first) * sizeof(Point)), points + first);
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    count_ = count;
}

void PointCloudBuffer::draw() const {
    QOpenGLFunctions_2_1* gl = functions();
    if (!gl || count_ == 0) return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glNormalPointer(GL_FLOAT, sizeof(Point), reinterpret_cast<const void*>(offsetof(Point, nx)));
    glVertexPointer(3, GL_FLOAT, sizeof(Point), reinterpret_cast<const void*>(offsetof(Point, x)));
    glDrawArrays(GL_POINTS, 0, GLsizei(count_));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}
