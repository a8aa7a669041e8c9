#pragma once

#include <QPointer>

#include <cstddef>

class QOpenGLContextGroup;

namespace brindlex {
struct ScanPoint;
}

// The vertex buffer of one point cloud in one OpenGL context group: the
// points as they are in memory (position, then normal, six floats each).
// The buffer keeps room to grow, so a cloud that grows between frames has
// only its new points uploaded; when the room runs out it is made again,
// twice as large. Freed through MeshBufferCache once a context of its group
// is current. GUI thread only, with a context of the group current.
class PointCloudBuffer {
public:
    // A buffer of the current context's group; null when there is no
    // context or it cannot make vertex buffers.
    static PointCloudBuffer* create();
    ~PointCloudBuffer();
    PointCloudBuffer(const PointCloudBuffer&) = delete;
    PointCloudBuffer& operator=(const PointCloudBuffer&) = delete;

    // Whether the current context can draw it.
    bool drawableHere() const;
    // Makes the buffer hold the `count` points: all of them when `replaced`
    // (or when they no longer fit), else only those past the ones it holds.
    void update(const brindlex::ScanPoint* points, std::size_t count, bool replaced);
    // Draws the points it holds as GL points in the current state.
    void draw() const;

    std::size_t pointCount() const { return count_; }
    std::size_t capacity() const { return capacity_; }

private:
    PointCloudBuffer(QOpenGLContextGroup* group, unsigned int buffer);

    QPointer<QOpenGLContextGroup> group_;
    unsigned int buffer_;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
};
