#include "view/mesh_buffer_cache.h"

#include "view/mesh_buffers.h"

#include <zaziv/mesh.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_1>
#include <QPointer>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using Corner = MeshBuffers::Corner;

struct Pending {
    QPointer<QOpenGLContextGroup> group;
    GLuint buffer;
};

struct CacheState {
    // The buffers of every mesh that a node holds them for.
    std::unordered_map<const LibZaziv::Mesh*, std::weak_ptr<const MeshBuffers>> entries;
    std::vector<Pending> pending;
    int uploads = 0;
};

CacheState& state() {
    static CacheState* cache = new CacheState;  // lives as long as the process
    return *cache;
}

bool currentIn(const QOpenGLContextGroup* group) {
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    return context && group && context->shareGroup() == group;
}

// The most corners the mesh can give: three per face, deleted ones too.
std::size_t cornerBound(const LibZaziv::Mesh& mesh) {
    std::size_t faces = 0;
    for (const LibZaziv::IndexedMesh& part : mesh.getConnectedMeshes()) faces += part.n_faces();
    return 3 * faces;
}

// A unit normal's coordinate as OpenGL reads a signed byte: 127 is 1.
signed char normalByte(double coordinate) {
    return static_cast<signed char>(std::lround(std::clamp(coordinate, -1.0, 1.0) * 127.0));
}

// Faces [begin, end) of one part, whose corners go from `firstCorner` on.
struct FaceRun {
    const LibZaziv::IndexedMesh* part;
    int begin;
    int end;
    std::size_t firstCorner;
};

// Runs this long are shared out among threads: a big mesh's buffer is
// written, and its fresh pages touched, by several at once.
constexpr int kRunFaces = 1 << 16;

void writeRun(const FaceRun& run, Corner* out) {
    const LibZaziv::IndexedMesh& part = *run.part;
    Corner* next = out + run.firstCorner;
    for (int i = run.begin; i < run.end; ++i) {
        const LibZaziv::IndexedMesh::FaceHandle face(i);
        if (part.status(face).deleted()) continue;
        const LibZaziv::IndexedMesh::Normal& n = part.normal(face);
        const signed char normal[3] = {normalByte(n[0]), normalByte(n[1]), normalByte(n[2])};
        for (auto corner = part.cfv_iter(face); corner.is_valid(); ++corner) {
            const LibZaziv::IndexedMesh::Point& p = part.point(*corner);
            *next++ = Corner{{normal[0], normal[1], normal[2], 0},
                             {float(p[0]), float(p[1]), float(p[2])}};
        }
    }
}

// Flat shading: each corner with the normal of its face, corners in the
// face's own order. Returns the corners written.
int writeCorners(const LibZaziv::Mesh& mesh, Corner* out) {
    std::vector<FaceRun> runs;
    std::size_t corners = 0;
    for (const LibZaziv::IndexedMesh& part : mesh.getConnectedMeshes()) {
        const int faces = int(part.n_faces());
        for (int begin = 0; begin < faces; begin += kRunFaces) {
            const int end = std::min(faces, begin + kRunFaces);
            runs.push_back(FaceRun{&part, begin, end, corners});
            for (int i = begin; i < end; ++i) {
                const LibZaziv::IndexedMesh::FaceHandle face(i);
                if (!part.status(face).deleted()) corners += 3;
            }
        }
    }
    const unsigned threads = unsigned(std::min<std::size_t>(
        runs.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 4u)));
    if (threads <= 1) {
        for (const FaceRun& run : runs) writeRun(run, out);
        return int(corners);
    }
    std::atomic<std::size_t> nextRun{0};
    const auto work = [&] {
        for (std::size_t r; (r = nextRun.fetch_add(1)) < runs.size();) writeRun(runs[r], out);
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    return int(corners);
}

// Uploads the mesh into a new buffer of the current context's group: written
// straight into the mapped buffer, or, where the driver cannot map it,
// through a staging copy that goes once uploaded.
std::shared_ptr<const MeshBuffers> upload(const LibZaziv::Mesh& mesh, QOpenGLContext* context) {
    auto* gl = context->versionFunctions<QOpenGLFunctions_2_1>();
    if (!gl) return nullptr;
    GLuint buffer = 0;
    gl->glGenBuffers(1, &buffer);
    if (buffer == 0) return nullptr;
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const std::size_t bound = cornerBound(mesh);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bound * sizeof(Corner)), nullptr, GL_STATIC_DRAW);
    int corners = 0;
    if (bound > 0) {
        bool uploaded = false;
        if (void* mapped = gl->glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY)) {
            corners = writeCorners(mesh, static_cast<Corner*>(mapped));
            uploaded = gl->glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
        }
        if (!uploaded) {
            std::vector<Corner> staging(bound);
            corners = writeCorners(mesh, staging.data());
            gl->glBufferSubData(GL_ARRAY_BUFFER, 0,
                                GLsizeiptr(std::size_t(corners) * sizeof(Corner)), staging.data());
        }
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return std::make_shared<const MeshBuffers>(&mesh, context->shareGroup(), buffer, corners);
}

}  // namespace

std::shared_ptr<const MeshBuffers> MeshBufferCache::acquire(
    const std::shared_ptr<LibZaziv::Mesh>& mesh) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || !mesh) return nullptr;
    deletePending();
    CacheState& cache = state();
    std::weak_ptr<const MeshBuffers>& entry = cache.entries[mesh.get()];
    if (std::shared_ptr<const MeshBuffers> held = entry.lock()) {
        if (held->drawableHere()) return held;
    }
    std::shared_ptr<const MeshBuffers> made = upload(*mesh, context);
    if (made) {
        entry = made;
        ++cache.uploads;
    } else if (entry.expired()) {
        cache.entries.erase(mesh.get());
    }
    return made;
}

void MeshBufferCache::release(const LibZaziv::Mesh* mesh, QOpenGLContextGroup* group,
                              unsigned int buffer) {
    CacheState& cache = state();
    const auto found = cache.entries.find(mesh);
    if (found != cache.entries.end() && found->second.expired()) cache.entries.erase(found);
    release(group, buffer);
}

void MeshBufferCache::release(QOpenGLContextGroup* group, unsigned int buffer) {
    CacheState& cache = state();
    if (!group) return;  // gone, and its buffers with it
    if (currentIn(group)) {
        QOpenGLContext::currentContext()->functions()->glDeleteBuffers(1, &buffer);
    } else {
        cache.pending.push_back(Pending{group, buffer});
    }
}

void MeshBufferCache::deletePending() {
    std::vector<Pending>& pending = state().pending;
    if (pending.empty()) return;
    const auto kept = std::remove_if(pending.begin(), pending.end(), [](const Pending& queued) {
        if (!queued.group) return true;
        if (!currentIn(queued.group)) return false;
        QOpenGLContext::currentContext()->functions()->glDeleteBuffers(1, &queued.buffer);
        return true;
    });
    pending.erase(kept, pending.end());
}

int MeshBufferCache::entryCount(const LibZaziv::Mesh* mesh) {
    const auto& entries = state().entries;
    const auto found = entries.find(mesh);
    return found == entries.end() ? 0 : int(found->second.use_count());
}

int MeshBufferCache::pendingCount() { return int(state().pending.size()); }

int MeshBufferCache::uploadCount() { return state().uploads; }
