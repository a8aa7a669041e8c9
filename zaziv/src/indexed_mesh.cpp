// The kernel grows its property arrays with default-constructed vectors,
// which leave their coordinates unset until written; the compiler warns
// about that inside the standard library.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <zaziv/indexed_mesh.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "indexed_mesh_build.h"
#include "union_find.h"

namespace LibZaziv {

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

using FaceHandle = OpenMesh::FaceHandle;
using HalfedgeHandle = OpenMesh::HalfedgeHandle;
using VertexHandle = OpenMesh::VertexHandle;
using EdgeHandle = OpenMesh::EdgeHandle;

// Copies the faces of one connected part into a fresh mesh, with their edges,
// corners and attributes. Element order follows the source. The scratch
// arrays are shared by all parts of one split so each part costs time in
// proportion to its own size.
class PartCopier {
public:
    explicit PartCopier(const IndexedMesh& source)
        : src_(source),
          vertexMap_(source.n_vertices(), kNone),
          edgeMap_(source.n_edges(), kNone),
          edgePart_(source.n_edges(), kNone),
          faceMap_(source.n_faces(), kNone) {}

    // `faces` in ascending order; `part` a number unique to this part.
    // Vertices and edges are numbered in the order the faces first use them.
    void copy(const std::vector<uint32_t>& faces, uint32_t part, IndexedMesh& dst) {
        vertices_.clear();
        edges_.clear();
        for (uint32_t f : faces) {
            const HalfedgeHandle first = src_.halfedge_handle(FaceHandle(int(f)));
            HalfedgeHandle h = first;
            do {
                const int v = src_.to_vertex_handle(h).idx();
                if (vertexMap_[v] == kNone) {
                    vertexMap_[v] = uint32_t(vertices_.size());
                    vertices_.push_back(uint32_t(v));
                }
                const int e = h.idx() / 2;
                if (edgePart_[e] != part) {
                    edgePart_[e] = part;
                    edgeMap_[e] = uint32_t(edges_.size());
                    edges_.push_back(uint32_t(e));
                }
                h = src_.next_halfedge_handle(h);
            } while (h != first);
        }

        dst.resize(vertices_.size(), edges_.size(), faces.size());
        const bool vertexNormals = dst.has_vertex_normals();
        const bool vertexColors = dst.has_vertex_colors();
        for (size_t i = 0; i < vertices_.size(); ++i) {
            const VertexHandle sv{int(vertices_[i])};
            const VertexHandle dv{int(i)};
            dst.set_point(dv, src_.point(sv));
            dst.status(dv) = src_.status(sv);
            if (vertexNormals) dst.set_normal(dv, src_.normal(sv));
            if (vertexColors) dst.set_color(dv, src_.color(sv));
        }
        for (size_t i = 0; i < edges_.size(); ++i) {
            const EdgeHandle se{int(edges_[i])};
            dst.status(EdgeHandle(int(i))) = src_.status(se);
            for (int side = 0; side < 2; ++side) {
                const HalfedgeHandle sh{int(2 * edges_[i] + side)};
                const HalfedgeHandle dh{int(2 * i + side)};
                dst.set_vertex_handle(dh, mapVertex(src_.to_vertex_handle(sh)));
                dst.status(dh) = src_.status(sh);
            }
        }
        const bool faceNormals = dst.has_face_normals();
        const bool faceColors = dst.has_face_colors();
        for (size_t i = 0; i < faces.size(); ++i) {
            const FaceHandle sf{int(faces[i])};
            const FaceHandle df{int(i)};
            dst.set_halfedge_handle(df, mapHalfedge(src_.halfedge_handle(sf)));
            dst.status(df) = src_.status(sf);
            dst.status(df).set_tagged(true);
            if (faceNormals) dst.set_normal(df, src_.normal(sf));
            if (faceColors) dst.set_color(df, src_.color(sf));
            faceMap_[faces[i]] = uint32_t(i);
        }

        orphans_.clear();
        for (uint32_t e : edges_) {
            for (int side = 0; side < 2; ++side) {
                const HalfedgeHandle sh{int(2 * e + side)};
                const HalfedgeHandle dh = mapHalfedge(sh);
                const FaceHandle sf = src_.face_handle(sh);
                if (sf.is_valid()) {
                    dst.set_face_handle(dh, FaceHandle(int(faceMap_[sf.idx()])));
                    dst.set_next_halfedge_handle(dh, mapHalfedge(src_.next_halfedge_handle(sh)));
                    continue;
                }
                // A boundary halfedge: keep its link when the next boundary
                // halfedge is ours, otherwise relink below.
                dst.set_face_handle(dh, FaceHandle());
                const HalfedgeHandle sn = src_.next_halfedge_handle(sh);
                if (inPart(sn, part)) dst.set_next_halfedge_handle(dh, mapHalfedge(sn));
                const HalfedgeHandle sp = src_.prev_halfedge_handle(sh);
                if (!inPart(sp, part)) orphans_.push_back(uint32_t(sh.idx()));
            }
        }
        relinkOrphans(part, dst);

        for (size_t i = 0; i < vertices_.size(); ++i) {
            const HalfedgeHandle sh = src_.halfedge_handle(VertexHandle(int(vertices_[i])));
            // Otherwise relinkOrphans gave the vertex a boundary halfedge.
            if (inPart(sh, part)) dst.set_halfedge_handle(VertexHandle(int(i)), mapHalfedge(sh));
        }

        for (uint32_t v : vertices_) vertexMap_[v] = kNone;
    }

    void prepareAttributes(IndexedMesh& dst) const {
        if (src_.has_face_normals()) dst.request_face_normals();
        if (src_.has_vertex_normals()) dst.request_vertex_normals();
        if (src_.has_vertex_colors()) dst.request_vertex_colors();
        if (src_.has_face_colors()) dst.request_face_colors();
    }

private:
    VertexHandle mapVertex(VertexHandle v) const { return VertexHandle(int(vertexMap_[v.idx()])); }

    HalfedgeHandle mapHalfedge(HalfedgeHandle h) const {
        return HalfedgeHandle(int(2 * edgeMap_[h.idx() / 2] + (h.idx() & 1)));
    }

    bool inPart(HalfedgeHandle h, uint32_t part) const {
        return h.is_valid() && edgePart_[h.idx() / 2] == part;
    }

    // Outgoing boundary halfedges whose predecessor belongs to another part
    // start a run of our fans around their vertex. Walk each run to its last
    // incoming boundary halfedge and chain the runs around the vertex into
    // one cycle, as the kernel expects of a vertex with several fans.
    void relinkOrphans(uint32_t part, IndexedMesh& dst) {
        if (orphans_.empty()) return;
        std::sort(orphans_.begin(), orphans_.end(), [this](uint32_t a, uint32_t b) {
            const int va = src_.from_vertex_handle(HalfedgeHandle(int(a))).idx();
            const int vb = src_.from_vertex_handle(HalfedgeHandle(int(b))).idx();
            return va != vb ? va < vb : a < b;
        });
        const size_t limit = src_.n_halfedges() + 1;
        size_t begin = 0;
        while (begin < orphans_.size()) {
            const VertexHandle v = src_.from_vertex_handle(HalfedgeHandle(int(orphans_[begin])));
            size_t end = begin;
            while (end < orphans_.size() &&
                   src_.from_vertex_handle(HalfedgeHandle(int(orphans_[end]))) == v)
                ++end;
            runEnds_.clear();
            for (size_t i = begin; i < end; ++i) {
                HalfedgeHandle out{int(orphans_[i])};
                HalfedgeHandle last;
                for (size_t steps = 0; steps < limit; ++steps) {
                    // Turn around v inside the fan until the incoming
                    // boundary halfedge is reached.
                    HalfedgeHandle in = src_.opposite_halfedge_handle(out);
                    size_t turn = 0;
                    while (!src_.is_boundary(in) && turn++ < limit) {
                        out = src_.next_halfedge_handle(in);
                        in = src_.opposite_halfedge_handle(out);
                    }
                    const HalfedgeHandle next = src_.next_halfedge_handle(in);
                    if (!inPart(next, part)) {
                        last = in;
                        break;
                    }
                    out = next;
                }
                runEnds_.push_back(last);
            }
            const size_t runs = end - begin;
            for (size_t i = 0; i < runs; ++i) {
                const HalfedgeHandle last = runEnds_[i];
                if (!last.is_valid()) continue;
                const HalfedgeHandle first{int(orphans_[begin + (i + 1) % runs])};
                dst.set_next_halfedge_handle(mapHalfedge(last), mapHalfedge(first));
            }
            dst.set_halfedge_handle(mapVertex(v),
                                    mapHalfedge(HalfedgeHandle(int(orphans_[begin]))));
            begin = end;
        }
    }

    const IndexedMesh& src_;
    std::vector<uint32_t> vertexMap_;
    std::vector<uint32_t> edgeMap_;
    std::vector<uint32_t> edgePart_;
    std::vector<uint32_t> faceMap_;
    std::vector<uint32_t> vertices_;
    std::vector<uint32_t> edges_;
    std::vector<uint32_t> orphans_;
    std::vector<HalfedgeHandle> runEnds_;
};

}  // namespace

IndexedMesh::IndexedMesh() = default;
IndexedMesh::IndexedMesh(const IndexedMesh& other) = default;
IndexedMesh& IndexedMesh::operator=(const IndexedMesh& other) = default;
IndexedMesh::~IndexedMesh() = default;

bool IndexedMesh::isManifold() const {
    // The kernel's own face and edge tests count the open side of a boundary
    // edge as one more face, which would fail every open surface down to a
    // single triangle; only real neighbours count here.
    auto neighbours = [this](FaceHandle f, FaceHandle out[3]) {
        int k = 0;
        for (HalfedgeHandle h : fh_range(f)) {
            if (k < 3) out[k] = opposite_face_handle(h);
            ++k;
        }
        for (; k < 3; ++k) out[k] = FaceHandle();
    };
    for (FaceHandle f : faces()) {
        FaceHandle n[3];
        neighbours(f, n);
        for (int i = 0; i < 3; ++i) {
            for (int j = i + 1; j < 3; ++j) {
                if (n[i].is_valid() && n[i] == n[j]) return false;
            }
        }
    }
    for (EdgeHandle e : edges()) {
        const HalfedgeHandle h = halfedge_handle(e, 0);
        const FaceHandle f = face_handle(h);
        const FaceHandle g = opposite_face_handle(h);
        if (!f.is_valid() || !g.is_valid()) continue;
        // The two faces beside the edge must not meet across another edge.
        for (HalfedgeHandle other : fh_range(f)) {
            if (edge_handle(other) != e && opposite_face_handle(other) == g) return false;
        }
    }
    for (VertexHandle v : vertices()) {
        if (!is_manifold(v)) return false;
    }
    return true;
}

bool IndexedMesh::isWatertight() const {
    for (FaceHandle f : faces()) {
        if (is_boundary(f, true)) return false;
    }
    return true;
}

void IndexedMesh::tagSelfAndNeighbors(OpenMesh::FaceHandle face,
                                      std::vector<OpenMesh::FaceHandle>& stack) {
    status(face).set_tagged(true);
    for (HalfedgeHandle h : fh_range(face)) {
        const FaceHandle neighbour = opposite_face_handle(h);
        if (neighbour.is_valid() && !status(neighbour).tagged()) stack.push_back(neighbour);
    }
}

void IndexedMesh::separateIntoConnectedComponents(std::vector<IndexedMesh>& out) {
    build::separateParts(*this, out, build::PartsCheck());
}

namespace build {

void separateParts(IndexedMesh& mesh, std::vector<IndexedMesh>& out, const PartsCheck& check) {
    const size_t faceCount = mesh.n_faces();
    std::vector<uint32_t> component(faceCount, kNone);
    bool keptFaces = false;
    for (FaceHandle f : mesh.faces()) {
        if (mesh.status(f).tagged()) keptFaces = true;
    }

    // Faces joined across an edge share a part. One sequential pass over the
    // edges with a union-find gives the same parts as flooding face by face
    // (tagSelfAndNeighbors), without chasing halfedges all over memory.
    UnionFind sets(faceCount);
    auto joinable = [&mesh](FaceHandle f) {
        return f.is_valid() && !mesh.status(f).deleted() && !mesh.status(f).tagged();
    };
    for (EdgeHandle e : mesh.edges()) {
        const FaceHandle f = mesh.face_handle(mesh.halfedge_handle(e, 0));
        const FaceHandle g = mesh.face_handle(mesh.halfedge_handle(e, 1));
        if (!joinable(f) || !joinable(g)) continue;
        sets.join(uint32_t(f.idx()), uint32_t(g.idx()));
    }
    // Parts are numbered by their first face.
    uint32_t parts = 0;
    for (FaceHandle f : mesh.faces()) {
        if (mesh.status(f).tagged()) continue;
        const uint32_t r = sets.root(uint32_t(f.idx()));
        if (r == uint32_t(f.idx())) {
            component[f.idx()] = parts++;
        } else {
            component[f.idx()] = component[r];
        }
        mesh.status(f).set_tagged(true);
    }
    if (parts == 0) return;
    if (check) check(faceCount, parts);

    // Faces of each part in ascending order (a counting sort).
    std::vector<uint32_t> offsets(parts + 1, 0);
    for (uint32_t c : component) {
        if (c != kNone) ++offsets[c + 1];
    }
    for (uint32_t p = 0; p < parts; ++p) offsets[p + 1] += offsets[p];
    std::vector<uint32_t> ordered(offsets[parts]);
    {
        std::vector<uint32_t> fill(offsets.begin(), offsets.end() - 1);
        for (size_t f = 0; f < faceCount; ++f) {
            if (component[f] != kNone) ordered[fill[component[f]]++] = uint32_t(f);
        }
    }

    {
        PartCopier copier(mesh);
        IndexedMesh prototype;
        copier.prepareAttributes(prototype);
        std::vector<uint32_t> faceList;
        out.reserve(out.size() + parts);
        for (uint32_t p = 0; p < parts; ++p) {
            faceList.assign(ordered.begin() + offsets[p], ordered.begin() + offsets[p + 1]);
            // Copying a prepared empty mesh is cheaper than setting up the
            // attributes of every part anew.
            out.push_back(prototype);
            copier.copy(faceList, p, out.back());
        }
    }

    if (keptFaces) {
        // Rare: faces tagged before the call stay; remove the others one by
        // one.
        for (size_t f = 0; f < faceCount; ++f) {
            if (component[f] != kNone) mesh.delete_face(FaceHandle(int(f)), true);
        }
        mesh.garbage_collection();
        return;
    }

    // Every face went into a part: what stays behind are the vertices that
    // belonged to no face.
    std::vector<IndexedMesh::Point> loosePoints;
    std::vector<OpenMesh::Attributes::StatusInfo> looseStatus;
    for (VertexHandle v : mesh.vertices()) {
        if (!mesh.halfedge_handle(v).is_valid()) {
            loosePoints.push_back(mesh.point(v));
            looseStatus.push_back(mesh.status(v));
        }
    }
    mesh.clean();
    for (size_t i = 0; i < loosePoints.size(); ++i) {
        const VertexHandle v = mesh.add_vertex(loosePoints[i]);
        mesh.status(v) = looseStatus[i];
    }
}

}  // namespace build

}  // namespace LibZaziv
