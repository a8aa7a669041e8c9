// The kernel grows its property arrays with default-constructed vectors,
// which leave their coordinates unset until written; the compiler warns
// about that inside the standard library.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "indexed_mesh_build.h"

#include <limits>

namespace LibZaziv {
namespace build {

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

using OpenMesh::FaceHandle;
using OpenMesh::HalfedgeHandle;
using OpenMesh::VertexHandle;

// Face halfedge k of triangle f runs from corner k to corner k + 1; its
// number is 3 f + k.
inline uint32_t nextInFace(uint32_t h) { return h % 3 == 2 ? h - 2 : h + 1; }
inline uint32_t prevInFace(uint32_t h) { return h % 3 == 0 ? h + 2 : h - 1; }

}  // namespace

bool buildOrientedSurface(const TriangleList& list, IndexedMesh& mesh) {
    const std::vector<uint32_t>& c = list.corners;
    const size_t vertexCount = list.points.size();
    const size_t halfedgeCount = c.size();
    if (halfedgeCount >= kNone / 2 || vertexCount >= kNone) return false;
    auto from = [&c](uint32_t h) { return c[h]; };
    auto to = [&c](uint32_t h) { return c[nextInFace(h)]; };

    for (size_t f = 0; f < list.triangleCount(); ++f) {
        const uint32_t a = c[3 * f], b = c[3 * f + 1], d = c[3 * f + 2];
        if (a == b || b == d || a == d) return false;
        if (a >= vertexCount || b >= vertexCount || d >= vertexCount) return false;
    }

    // Outgoing face halfedges of every vertex.
    std::vector<uint32_t> offsets(vertexCount + 1, 0);
    for (uint32_t v : c) ++offsets[v + 1];
    for (size_t v = 0; v < vertexCount; ++v) offsets[v + 1] += offsets[v];
    std::vector<uint32_t> outgoing(halfedgeCount);
    {
        std::vector<uint32_t> fill(offsets.begin(), offsets.end() - 1);
        for (uint32_t h = 0; h < halfedgeCount; ++h) outgoing[fill[from(h)]++] = h;
    }

    // Pair every halfedge with its opposite; a directed edge used twice means
    // two faces disagree on orientation or an edge has more than two faces.
    std::vector<uint32_t> opposite(halfedgeCount, kNone);
    for (uint32_t h = 0; h < halfedgeCount; ++h) {
        const uint32_t u = from(h), w = to(h);
        for (uint32_t i = offsets[u]; i < offsets[u + 1]; ++i) {
            const uint32_t g = outgoing[i];
            if (g != h && to(g) == w) return false;
        }
        for (uint32_t i = offsets[w]; i < offsets[w + 1]; ++i) {
            const uint32_t g = outgoing[i];
            if (to(g) == u) {
                opposite[h] = g;
                break;
            }
        }
    }

    // Every vertex must have one fan: turning around it from one face reaches
    // all of its faces. The incoming halfedge without opposite (there is at
    // most one then) gives the vertex its outgoing boundary.
    std::vector<uint32_t> boundaryIn(vertexCount, kNone);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const uint32_t degree = offsets[v + 1] - offsets[v];
        if (degree == 0) continue;
        const uint32_t start = outgoing[offsets[v]];
        uint32_t seen = 1;
        uint32_t h = start;
        bool closed = false;
        while (seen <= degree) {
            const uint32_t in = prevInFace(h);
            const uint32_t o = opposite[in];
            if (o == kNone) {
                boundaryIn[v] = in;
                break;
            }
            if (o == start) {
                closed = true;
                break;
            }
            h = o;
            ++seen;
        }
        if (!closed) {
            h = start;
            while (seen <= degree) {
                const uint32_t o = opposite[h];
                if (o == kNone) break;
                h = nextInFace(o);
                ++seen;
            }
        }
        if (seen != degree) return false;
    }

    // The surface is sound: lay it out in the kernel. Edges are numbered in
    // the order faces first use them, as adding faces one by one does.
    const size_t triangleCount = list.triangleCount();
    std::vector<uint32_t> kernelHalfedge(halfedgeCount, kNone);
    size_t edgeCount = 0;
    for (uint32_t h = 0; h < halfedgeCount; ++h) {
        if (kernelHalfedge[h] != kNone) continue;
        kernelHalfedge[h] = uint32_t(2 * edgeCount);
        if (opposite[h] != kNone) kernelHalfedge[opposite[h]] = uint32_t(2 * edgeCount + 1);
        ++edgeCount;
    }

    mesh.reserve(vertexCount, edgeCount, triangleCount);
    for (const OpenMesh::Vec3d& p : list.points) mesh.add_vertex(p);
    for (uint32_t h = 0; h < halfedgeCount; ++h) {
        if (kernelHalfedge[h] % 2 != 0) continue;
        mesh.new_edge(VertexHandle(int(from(h))), VertexHandle(int(to(h))));
    }
    auto kh = [&kernelHalfedge](uint32_t h) { return HalfedgeHandle(int(kernelHalfedge[h])); };
    auto boundaryOut = [&](uint32_t v) {
        // The kernel halfedge opposite the face halfedge that enters v with
        // nothing on its other side.
        return HalfedgeHandle(int(kernelHalfedge[boundaryIn[v]] ^ 1u));
    };
    for (uint32_t f = 0; f < triangleCount; ++f) {
        const FaceHandle fh = mesh.new_face();
        // Circulation starts at the face's first corner.
        mesh.set_halfedge_handle(fh, kh(3 * f + 2));
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t h = 3 * f + k;
            mesh.set_face_handle(kh(h), fh);
            mesh.set_next_halfedge_handle(kh(h), kh(nextInFace(h)));
            if (opposite[h] == kNone) {
                // The boundary halfedge runs from to(h) back to from(h) and
                // goes on along the boundary leaving from(h).
                const HalfedgeHandle b(int(kernelHalfedge[h] ^ 1u));
                mesh.set_face_handle(b, FaceHandle());
                mesh.set_next_halfedge_handle(b, boundaryOut(from(h)));
            }
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v) {
        if (offsets[v + 1] == offsets[v]) continue;
        const HalfedgeHandle out =
            boundaryIn[v] != kNone ? boundaryOut(v) : kh(outgoing[offsets[v]]);
        mesh.set_halfedge_handle(VertexHandle(int(v)), out);
    }
    return true;
}

bool buildFaceByFace(const TriangleList& list, IndexedMesh& mesh) {
    const std::vector<uint32_t>& c = list.corners;
    mesh.reserve(list.points.size(), list.points.size() + list.triangleCount(),
                 list.triangleCount());
    for (const OpenMesh::Vec3d& p : list.points) mesh.add_vertex(p);
    for (size_t i = 0; i + 2 < c.size(); i += 3) {
        // The kernel would link a corner to itself.
        if (c[i] == c[i + 1] || c[i + 1] == c[i + 2] || c[i] == c[i + 2]) return false;
        const FaceHandle f = mesh.add_face(VertexHandle(int(c[i])), VertexHandle(int(c[i + 1])),
                                           VertexHandle(int(c[i + 2])));
        if (!f.is_valid()) return false;
    }
    return true;
}

void buildSoup(const TriangleList& list, IndexedMesh& mesh) {
    const std::vector<uint32_t>& c = list.corners;
    mesh.reserve(c.size(), c.size(), list.triangleCount());
    for (size_t i = 0; i + 2 < c.size(); i += 3) {
        const VertexHandle a = mesh.add_vertex(list.points[c[i]]);
        const VertexHandle b = mesh.add_vertex(list.points[c[i + 1]]);
        const VertexHandle d = mesh.add_vertex(list.points[c[i + 2]]);
        mesh.add_face(a, b, d);
    }
}

void updateFaceNormals(IndexedMesh& mesh) {
    if (!mesh.has_face_normals()) return;
    for (FaceHandle f : mesh.faces()) {
        HalfedgeHandle h = mesh.halfedge_handle(f);
        const IndexedMesh::Point& p0 = mesh.point(mesh.to_vertex_handle(h));
        h = mesh.next_halfedge_handle(h);
        const IndexedMesh::Point& p1 = mesh.point(mesh.to_vertex_handle(h));
        h = mesh.next_halfedge_handle(h);
        const IndexedMesh::Point& p2 = mesh.point(mesh.to_vertex_handle(h));
        // The kernel's own formula, so normals match its normal update.
        IndexedMesh::Normal n = OpenMesh::cross(p2 - p1, p0 - p1);
        const double length = OpenMesh::norm(n);
        if (length != 0.0) n *= 1.0 / length;
        mesh.set_normal(f, n);
    }
}

void appendParts(const TriangleList& list, std::vector<IndexedMesh>& out) {
    if (list.corners.empty()) return;
    IndexedMesh whole;
    whole.request_face_normals();
    if (!buildOrientedSurface(list, whole)) {
        whole.clean();
        if (!buildFaceByFace(list, whole)) {
            IndexedMesh soup;
            soup.request_face_normals();
            buildSoup(list, soup);
            updateFaceNormals(soup);
            out.push_back(std::move(soup));
            return;
        }
    }
    updateFaceNormals(whole);
    whole.separateIntoConnectedComponents(out);
}

}  // namespace build
}  // namespace LibZaziv
