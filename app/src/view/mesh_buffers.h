#pragma once

#include <QPointer>

class QOpenGLContextGroup;

namespace LibZaziv {
class Mesh;
}

// The vertex buffer one mesh was uploaded to in one OpenGL context group:
// three corners per triangle, each a normal (the face's own, for flat
// shading, in signed bytes: a light's angle in steps far below what a pixel
// shows) and a position, as floats. Held through a shared pointer by every
// node that shows the mesh; the last holder hands the buffer back to
// MeshBufferCache, which frees it once a context of its group is current.
class MeshBuffers {
public:
    // One corner as the buffer holds it.
    struct Corner {
        signed char normal[4];  // x, y, z, then padding to 4 bytes
        float position[3];
    };

    MeshBuffers(const LibZaziv::Mesh* mesh, QOpenGLContextGroup* group, unsigned int buffer,
                int vertexCount);
    ~MeshBuffers();
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    // The OpenGL name of the buffer.
    unsigned int buffer() const { return buffer_; }
    // Whether the current context can draw it (it belongs to the buffer's
    // group).
    bool drawableHere() const;
    // Draws the triangles in the current colour; needs drawableHere().
    void draw() const;

private:
    const LibZaziv::Mesh* mesh_;
    QPointer<QOpenGLContextGroup> group_;
    unsigned int buffer_;
    int vertexCount_;
};
