/*
 * Keeps one OpenGL display list per mesh and shares it among everyone who draws that mesh. Each
 * successful acquire adds an entry and each release removes one, so the number of entries is the
 * reference count. A list can be deleted only while a context of its group is current; otherwise
 * release queues it, and a later acquire or deletePending call deletes it. All state is shared by
 * the whole process and has no lock.
 */
#include "view/display_list_cache.h"

#include <zaziv/mesh.h>

#include <QOpenGLContext>
#include <QPointer>

#include <GL/gl.h>

#include <map>
#include <vector>

namespace {

struct Entry {
    // Holding the mesh keeps its address from being reused for another mesh while it serves as a
    // key.
    std::shared_ptr<LibZaziv::Mesh> mesh;
    GLuint list;
};

struct CacheState {
    std::multimap<const LibZaziv::Mesh*, Entry> entries;
    // The context group the lists live in (all editor windows share one).
    QPointer<QOpenGLContextGroup> group;
    std::vector<GLuint> pending;
};

CacheState& state() {
    static CacheState* cache = new CacheState;  // lives as long as the process
    return *cache;
}

// A context current whose group holds our lists.
bool groupCurrent() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    CacheState& cache = state();
    // List names mean something only within their share group; in another group the same number
    // could belong to a different list.
    return context && cache.group && context->shareGroup() == cache.group;
}

// Flat shading: one normal per triangle, corners in the face's own order.
void compileMeshGeometry(const LibZaziv::Mesh& mesh) {
    glBegin(GL_TRIANGLES);
    for (const LibZaziv::IndexedMesh& part : mesh.getConnectedMeshes()) {
        for (auto face = part.faces_begin(); face != part.faces_end(); ++face) {
            // Faces marked as deleted stay in the mesh's arrays until they are collected, so they
            // must be skipped here.
            if (part.status(*face).deleted()) continue;
            glNormal3dv(part.normal(*face).data());
            // GL_TRIANGLES takes the vertices in threes, so each face must have exactly three
            // corners.
            for (auto corner = part.cfv_iter(*face); corner.is_valid(); ++corner) {
                glVertex3dv(part.point(*corner).data());
            }
        }
    }
    glEnd();
}

}  // namespace

unsigned int DisplayListCache::acquire(const std::shared_ptr<LibZaziv::Mesh>& mesh) {
    CacheState& cache = state();
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) return 0;
    if (!cache.group) {
        // The first draw, or the group went and took its lists along.
        cache.pending.clear();
        cache.group = context->shareGroup();
    } else if (cache.entries.empty() && cache.pending.empty()) {
        // With no entry and no queued list left, nothing ties the cache to the old group, so it
        // can move to the current one.
        cache.group = context->shareGroup();
    }
    deletePending();

    GLuint list = 0;
    const auto found = cache.entries.find(mesh.get());
    if (found != cache.entries.end()) {
        list = found->second.list;
    } else {
        list = glGenLists(1);
        // No entry is added, so a later acquire tries again.
        if (list == 0) return 0;
        glNewList(list, GL_COMPILE);
        compileMeshGeometry(*mesh);
        glEndList();
    }
    // Added for a reused list too. Two acquires of one mesh give two entries with the same list;
    // the first release leaves one, the second gives up the list.
    cache.entries.emplace(mesh.get(), Entry{mesh, list});
    return list;
}

void DisplayListCache::release(const LibZaziv::Mesh* mesh) {
    CacheState& cache = state();
    const auto found = cache.entries.find(mesh);
    if (found == cache.entries.end()) return;
    if (cache.entries.count(mesh) == 1) {
        if (groupCurrent()) {
            glDeleteLists(found->second.list, 1);
        } else if (cache.group) {
            // If the group is gone, its lists went with it and there is nothing to queue.
            cache.pending.push_back(found->second.list);
        }
    }
    // Erasing by iterator removes one entry; erasing by key would drop the other users' entries as
    // well.
    cache.entries.erase(found);
}

void DisplayListCache::deletePending() {
    CacheState& cache = state();
    if (cache.pending.empty()) return;
    if (!cache.group) {
        cache.pending.clear();
        return;
    }
    // The queue is kept for a call made with the right context.
    if (!groupCurrent()) return;
    for (GLuint list : cache.pending) glDeleteLists(list, 1);
    cache.pending.clear();
}

int DisplayListCache::entryCount(const LibZaziv::Mesh* mesh) {
    return int(state().entries.count(mesh));
}

int DisplayListCache::pendingCount() { return int(state().pending.size()); }
