#pragma once

#include <memory>

namespace LibZaziv {
class Mesh;
}

// The process-wide OpenGL display lists of the meshes: one list per mesh,
// shared by every node that shows it (duplicates, pasted copies, undo
// snapshots) and by every editor window (they share one context group).
// Each node that holds the list counts as one entry; the entries keep the
// mesh alive.
//
// Lists are deleted only while a context of the group that made them is
// current: a node can go when none is (undo, delete, a window closing), so
// its list is then queued and freed at the next draw. GUI thread only.
class DisplayListCache {
public:
    // With a context current: the mesh's list, compiled on the first call
    // for the mesh; adds one entry.
    static unsigned int acquire(const std::shared_ptr<LibZaziv::Mesh>& mesh);
    // Drops one entry of the mesh; the list goes with the last one. Needs no
    // current context.
    static void release(const LibZaziv::Mesh* mesh);
    // Frees the queued lists when a context of their group is current;
    // otherwise leaves them queued.
    static void deletePending();

    // The entries (nodes using the list) of a mesh.
    static int entryCount(const LibZaziv::Mesh* mesh);
    // Lists waiting for a context to be freed in.
    static int pendingCount();

private:
    DisplayListCache() = delete;
};
