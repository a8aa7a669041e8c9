#pragma once

#include <memory>

class MeshBuffers;
class QOpenGLContextGroup;

namespace LibZaziv {
class Mesh;
}

// The process-wide OpenGL vertex buffers of the meshes: one buffer set per
// mesh, shared by every node that shows it (duplicates, pasted copies, undo
// snapshots: a node's copy takes over its buffers) and by every editor window
// (they share one context group). Every node holding the set counts as one
// entry.
//
// Buffers are deleted only while a context of the group that made them is
// current: the last holder can go when none is (undo, delete, a window
// closing), so its buffer is then queued and freed at the next draw. GUI
// thread only.
class MeshBufferCache {
public:
    // With a context current: the mesh's buffers in the context's group,
    // uploaded on the first call for the mesh there. Null without a context
    // or when the context cannot make vertex buffers.
    static std::shared_ptr<const MeshBuffers> acquire(const std::shared_ptr<LibZaziv::Mesh>& mesh);
    // Frees a buffer of the group now when a context of the group is
    // current, else queues it; forgets the mesh's entry when no node holds
    // its set any more. Needs no current context (MeshBuffers' destructor).
    static void release(const LibZaziv::Mesh* mesh, QOpenGLContextGroup* group,
                        unsigned int buffer);
    // The same for a buffer that belongs to no mesh (a point cloud's, say).
    static void release(QOpenGLContextGroup* group, unsigned int buffer);
    // Frees the queued buffers of the current context's group; leaves the
    // others queued, drops those whose group has gone (and took them along).
    static void deletePending();

    // The entries (nodes holding the buffers) of a mesh.
    static int entryCount(const LibZaziv::Mesh* mesh);
    // Buffers waiting for a context to be freed in.
    static int pendingCount();
    // The meshes uploaded since the program started.
    static int uploadCount();

private:
    MeshBufferCache() = delete;
};
