/*
 * Draws an uploaded mesh through OpenGL's fixed-function arrays and, on destruction, passes its
 * buffer name to MeshBufferCache, which deletes it at once or queues it.
 */
#include "view/mesh_buffers.h"

#include "view/mesh_buffer_cache.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>

#include <cstddef>

// 4 normal bytes plus 3 floats of 4 bytes give 16, the stride that draw() passes to OpenGL.
static_assert(sizeof(MeshBuffers::Corner) == 16, "corners are packed");

MeshBuffers::MeshBuffers(const LibZaziv::Mesh* mesh, QOpenGLContextGroup* group,
                         unsigned int buffer, int vertexCount)
    : mesh_(mesh), group_(group), buffer_(buffer), vertexCount_(vertexCount) {}

MeshBuffers::~MeshBuffers() { MeshBufferCache::release(mesh_, group_, buffer_); }

// False as well once the group has gone, because the QPointer is then null.
bool MeshBuffers::drawableHere() const {
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    return context && group_ && context->shareGroup() == group_;
}

void MeshBuffers::draw() const {
    if (vertexCount_ == 0) return;
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glNormalPointer(GL_BYTE, sizeof(Corner),
                    reinterpret_cast<const void*>(offsetof(Corner, normal)));
    glVertexPointer(3, GL_FLOAT, sizeof(Corner),
                    reinterpret_cast<const void*>(offsetof(Corner, position)));
    // The count is in corners, not triangles: 36 corners draw 12 triangles.
    glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}
