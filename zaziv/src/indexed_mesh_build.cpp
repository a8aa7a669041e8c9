// The kernel grows its property arrays with default-constructed vectors,
// which leave their coordinates unset until written; the compiler warns
// about that inside the standard library.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "indexed_mesh_build.h"

#include <cmath>
#include <limits>

#include "union_find.h"

namespace LibZaziv {
namespace build {

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

using OpenMesh::FaceHandle;
using OpenMesh::HalfedgeHandle;
using OpenMesh::VertexHandle;

// The unit normal of a face with corners p0, p1, p2 in order (the kernel's
// own formula, so normals match its normal update); zero when degenerate.
// Written out on plain numbers in the kernel's order of operations, which
// keeps them in registers.
inline IndexedMesh::Normal unitNormal(const IndexedMesh::Point& p0, const IndexedMesh::Point& p1,
                                      const IndexedMesh::Point& p2) {
    const double a0 = p2[0] - p1[0], a1 = p2[1] - p1[1], a2 = p2[2] - p1[2];
    const double b0 = p0[0] - p1[0], b1 = p0[1] - p1[1], b2 = p0[2] - p1[2];
    double n0 = a1 * b2 - a2 * b1;
    double n1 = a2 * b0 - a0 * b2;
    double n2 = a0 * b1 - a1 * b0;
    const double length = std::sqrt(n0 * n0 + n1 * n1 + n2 * n2);
    if (length != 0.0) {
        const double scale = 1.0 / length;
        n0 *= scale;
        n1 *= scale;
        n2 *= scale;
    }
    return IndexedMesh::Normal(n0, n1, n2);
}

// Face halfedge k of triangle f runs from corner k to corner k + 1; its
// number is 3 f + k.
inline uint32_t nextInFace(uint32_t h) { return h % 3 == 2 ? h - 2 : h + 1; }
inline uint32_t prevInFace(uint32_t h) { return h % 3 == 0 ? h + 2 : h - 1; }

// The connectivity of a triangle list that forms an oriented surface with one
// fan of faces at every corner.
struct Analysis {
    std::vector<uint32_t> offsets;     // per vertex: its face halfedges are
                                       // offsets[v] .. offsets[v + 1] - 1 of
                                       // the list by start vertex
    std::vector<uint32_t> firstOut;    // per vertex: the first of them
    std::vector<uint32_t> opposite;    // per face halfedge, or kNone
    std::vector<uint32_t> boundaryIn;  // per vertex: face halfedge entering it
                                       // with nothing beyond, or kNone
};

bool analyse(const TriangleList& list, Analysis& a) {
    const std::vector<uint32_t>& c = list.corners;
    const size_t vertexCount = list.points.size();
    const size_t halfedgeCount = c.size();
    if (halfedgeCount >= kNone / 2 || vertexCount >= kNone) return false;
    auto to = [&c](uint32_t h) { return c[nextInFace(h)]; };

    for (size_t i = 0; i + 2 < halfedgeCount; i += 3) {
        const uint32_t p = c[i], q = c[i + 1], r = c[i + 2];
        if (p == q || q == r || p == r) return false;
        if (p >= vertexCount || q >= vertexCount || r >= vertexCount) return false;
    }

    a.offsets.assign(vertexCount + 1, 0);
    for (uint32_t v : c) ++a.offsets[v + 1];
    for (size_t v = 0; v < vertexCount; ++v) a.offsets[v + 1] += a.offsets[v];
    // Beside each outgoing halfedge the vertex it runs to, so that the
    // search for opposites reads short runs of memory.
    std::vector<uint32_t> outgoing(halfedgeCount);
    std::vector<uint32_t> target(halfedgeCount);
    {
        std::vector<uint32_t> fill(a.offsets.begin(), a.offsets.end() - 1);
        for (uint32_t h = 0; h < halfedgeCount; ++h) {
            const uint32_t at = fill[c[h]]++;
            outgoing[at] = h;
            target[at] = to(h);
        }
    }

    // Pair every halfedge with its opposite; a directed edge used twice means
    // two faces disagree on orientation or an edge has more than two faces.
    a.opposite.assign(halfedgeCount, kNone);
    for (uint32_t u = 0; u < vertexCount; ++u) {
        const uint32_t end = a.offsets[u + 1];
        for (uint32_t i = a.offsets[u]; i < end; ++i) {
            const uint32_t w = target[i];
            for (uint32_t j = i + 1; j < end; ++j) {
                if (target[j] == w) return false;
            }
            const uint32_t h = outgoing[i];
            if (a.opposite[h] != kNone) continue;
            for (uint32_t j = a.offsets[w]; j < a.offsets[w + 1]; ++j) {
                if (target[j] == u) {
                    const uint32_t g = outgoing[j];
                    a.opposite[h] = g;
                    a.opposite[g] = h;
                    break;
                }
            }
        }
    }

    // Only the first of each vertex's halfedges is needed from here on.
    target = std::vector<uint32_t>();
    a.firstOut.assign(vertexCount, kNone);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        if (a.offsets[v + 1] != a.offsets[v]) a.firstOut[v] = outgoing[a.offsets[v]];
    }
    outgoing = std::vector<uint32_t>();

    // Every vertex must have one fan: turning around it from one face reaches
    // all of its faces.
    a.boundaryIn.assign(vertexCount, kNone);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const uint32_t degree = a.offsets[v + 1] - a.offsets[v];
        if (degree == 0) continue;
        const uint32_t start = a.firstOut[v];
        uint32_t seen = 1;
        uint32_t h = start;
        bool closed = false;
        while (seen <= degree) {
            const uint32_t in = prevInFace(h);
            const uint32_t o = a.opposite[in];
            if (o == kNone) {
                a.boundaryIn[v] = in;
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
                const uint32_t o = a.opposite[h];
                if (o == kNone) break;
                h = nextInFace(o);
                ++seen;
            }
        }
        if (seen != degree) return false;
    }
    return true;
}

// Lays out the faces `faces` (all faces when empty) of an analysed list in
// the kernel. With all faces every point is kept in its order; with a subset
// the vertices are numbered in the order the faces first use them. Edges are
// numbered in the order faces first use them, as adding faces one by one
// does, and each face's circulation starts at its first corner.
class LayOut {
public:
    LayOut(const TriangleList& list, const Analysis& a)
        : list_(list),
          a_(a),
          vertexMap_(list.points.size(), kNone),
          kernelHalfedge_(list.corners.size(), kNone) {}

    void build(const std::vector<uint32_t>& faces, IndexedMesh& mesh) {
        const std::vector<uint32_t>& c = list_.corners;
        const bool all = faces.empty();
        const size_t faceCount = all ? list_.triangleCount() : faces.size();
        auto faceAt = [&faces, all](size_t i) { return all ? uint32_t(i) : faces[i]; };

        vertices_.clear();
        if (all) {
            for (size_t v = 0; v < list_.points.size(); ++v) vertexMap_[v] = uint32_t(v);
        } else {
            for (size_t i = 0; i < faceCount; ++i) {
                for (uint32_t k = 0; k < 3; ++k) {
                    const uint32_t v = c[3 * faceAt(i) + k];
                    if (vertexMap_[v] == kNone) {
                        vertexMap_[v] = uint32_t(vertices_.size());
                        vertices_.push_back(v);
                    }
                }
            }
        }
        const size_t vertexCount = all ? list_.points.size() : vertices_.size();

        size_t edgeCount = 0;
        for (size_t i = 0; i < faceCount; ++i) {
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t h = 3 * faceAt(i) + k;
                if (kernelHalfedge_[h] != kNone) continue;
                kernelHalfedge_[h] = uint32_t(2 * edgeCount);
                if (a_.opposite[h] != kNone)
                    kernelHalfedge_[a_.opposite[h]] = uint32_t(2 * edgeCount + 1);
                ++edgeCount;
            }
        }

        mesh.resize(vertexCount, edgeCount, faceCount);
        for (size_t v = 0; v < vertexCount; ++v) {
            mesh.set_point(VertexHandle(int(v)), list_.points[all ? v : vertices_[v]]);
        }
        auto kh = [this](uint32_t h) { return HalfedgeHandle(int(kernelHalfedge_[h])); };
        auto vh = [this](uint32_t v) { return VertexHandle(int(vertexMap_[v])); };
        auto boundaryOut = [this](uint32_t v) {
            // Opposite the face halfedge that enters v with nothing beyond.
            return HalfedgeHandle(int(kernelHalfedge_[a_.boundaryIn[v]] ^ 1u));
        };
        IndexedMesh::Normal* normals =
            mesh.has_face_normals() && faceCount > 0
                ? mesh.property(mesh.face_normals_pph()).data_vector().data()
                : nullptr;
        for (size_t i = 0; i < faceCount; ++i) {
            const uint32_t f = faceAt(i);
            const FaceHandle fh{int(i)};
            mesh.set_halfedge_handle(fh, kh(3 * f + 2));
            if (normals) normals[i] = faceNormal(f);
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t h = 3 * f + k;
                const HalfedgeHandle own = kh(h);
                const uint32_t from = c[h], to = c[nextInFace(h)];
                mesh.set_vertex_handle(own, vh(to));
                mesh.set_face_handle(own, fh);
                mesh.set_next_halfedge_handle(own, kh(nextInFace(h)));
                if (a_.opposite[h] == kNone) {
                    // The boundary halfedge runs back from `to` to `from` and
                    // goes on along the boundary leaving `from`.
                    const HalfedgeHandle b{int(kernelHalfedge_[h] ^ 1u)};
                    mesh.set_vertex_handle(b, vh(from));
                    mesh.set_face_handle(b, FaceHandle());
                    mesh.set_next_halfedge_handle(b, boundaryOut(from));
                }
            }
        }
        for (size_t i = 0; i < vertexCount; ++i) {
            const uint32_t v = all ? uint32_t(i) : vertices_[i];
            if (a_.offsets[v + 1] == a_.offsets[v]) continue;
            const HalfedgeHandle out =
                a_.boundaryIn[v] != kNone ? boundaryOut(v) : kh(a_.firstOut[v]);
            mesh.set_halfedge_handle(VertexHandle(int(i)), out);
        }

        // Leave the maps clean for the next part.
        if (!all) {
            for (uint32_t v : vertices_) vertexMap_[v] = kNone;
        }
    }

private:
    // As updateFaceNormals computes it: the face's circulation starts at its
    // first corner.
    IndexedMesh::Normal faceNormal(uint32_t f) const {
        const IndexedMesh::Point& p0 = list_.points[list_.corners[3 * f]];
        const IndexedMesh::Point& p1 = list_.points[list_.corners[3 * f + 1]];
        const IndexedMesh::Point& p2 = list_.points[list_.corners[3 * f + 2]];
        return unitNormal(p0, p1, p2);
    }

    const TriangleList& list_;
    const Analysis& a_;
    std::vector<uint32_t> vertexMap_;
    std::vector<uint32_t> kernelHalfedge_;
    std::vector<uint32_t> vertices_;
};

}  // namespace

bool buildOrientedSurface(const TriangleList& list, IndexedMesh& mesh) {
    Analysis a;
    if (!analyse(list, a)) return false;
    LayOut(list, a).build({}, mesh);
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
        mesh.set_normal(f, unitNormal(p0, p1, p2));
    }
}

namespace {

// Edge-connected parts of an analysed list: the faces of each part in
// ascending order. `check` sees their number before any list is made.
std::vector<std::vector<uint32_t>> partsOf(const TriangleList& list, const Analysis& a,
                                           const PartsCheck& check) {
    const size_t faceCount = list.triangleCount();
    // Union-find over the edges, each part rooted at its first face.
    UnionFind sets(faceCount);
    for (uint32_t h = 0; h < a.opposite.size(); ++h) {
        const uint32_t o = a.opposite[h];
        if (o == kNone || o < h) continue;
        sets.join(h / 3, o / 3);
    }
    std::vector<uint32_t> part(faceCount);
    std::vector<uint32_t> sizes;
    for (uint32_t f = 0; f < faceCount; ++f) {
        const uint32_t r = sets.root(f);
        if (r == f) {
            part[f] = uint32_t(sizes.size());
            sizes.push_back(0);
        } else {
            part[f] = part[r];
        }
        ++sizes[part[f]];
    }
    const size_t parts = sizes.size();
    if (check) check(faceCount, parts);
    std::vector<std::vector<uint32_t>> result(parts);
    if (parts == 1) return result;  // one part: all faces, marked by an empty list
    for (size_t p = 0; p < parts; ++p) result[p].reserve(sizes[p]);
    for (uint32_t f = 0; f < faceCount; ++f) result[part[f]].push_back(f);
    return result;
}

void tagAllFaces(IndexedMesh& mesh) {
    for (FaceHandle f : mesh.faces()) mesh.status(f).set_tagged(true);
}

}  // namespace

void appendParts(const TriangleList& list, std::vector<IndexedMesh>& out, const PartsCheck& check) {
    if (list.corners.empty()) return;
    Analysis a;
    if (analyse(list, a)) {
        const std::vector<std::vector<uint32_t>> parts = partsOf(list, a, check);
        LayOut layOut(list, a);
        out.reserve(out.size() + parts.size());
        bool everyPointUsed = true;
        for (size_t v = 0; v < list.points.size() && everyPointUsed; ++v) {
            everyPointUsed = a.offsets[v + 1] != a.offsets[v];
        }
        std::vector<uint32_t> allFaces;
        for (const std::vector<uint32_t>& faces : parts) {
            out.emplace_back();
            IndexedMesh& part = out.back();
            part.request_face_normals();
            if (!faces.empty()) {
                layOut.build(faces, part);
            } else if (everyPointUsed) {
                layOut.build({}, part);
            } else {
                // Points in no face stay out of the part.
                allFaces.resize(list.triangleCount());
                for (size_t f = 0; f < allFaces.size(); ++f) allFaces[f] = uint32_t(f);
                layOut.build(allFaces, part);
            }
            tagAllFaces(part);
        }
        return;
    }

    // The whole first, as one part; its split follows.
    if (check) check(list.triangleCount(), 1);
    IndexedMesh whole;
    whole.request_face_normals();
    if (!buildFaceByFace(list, whole)) {
        IndexedMesh soup;
        soup.request_face_normals();
        buildSoup(list, soup);
        updateFaceNormals(soup);
        out.push_back(std::move(soup));
        return;
    }
    updateFaceNormals(whole);
    separateParts(whole, out, check);
}

}  // namespace build
}  // namespace LibZaziv
