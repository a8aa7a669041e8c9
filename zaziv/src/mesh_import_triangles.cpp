#include "mesh_import_triangles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <zaziv/mesh_error.h>

namespace LibZaziv {
namespace import {

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
// Polygons with more corners are cut as a fan; ear cutting costs the square
// of the corner count.
constexpr size_t kLargestEarCutPolygon = 256;
// Faces between the one whose slots are fetched ahead and the one looked up.
constexpr unsigned kLookAhead = 8;

uint64_t positionHash(const aiVector3D& p) {
    // -0 and +0 are one position.
    const float coordinates[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
    uint32_t bits[3];
    std::memcpy(bits, coordinates, sizeof bits);
    uint64_t h = ((uint64_t(bits[0]) << 32) | bits[1]) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(bits[2]) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

// The distinct positions met so far, each in one slot of an open addressing
// table that grows with them (a file repeats each corner several times, so
// the table stays far smaller than the vertex list). A slot keeps the first
// position met (so a lookup needs no second memory access) and the number
// the triangle list gave it.
class PositionTable {
public:
    PositionTable(const aiMesh* mesh, build::TriangleList& out)
        : positions_(mesh->mVertices),
          out_(out),
          slots_(initialCapacity(mesh->mNumVertices), Slot{aiVector3D(), kEmpty}),
          recent_(kRecentSize, Recent{0, 0, 0, kNone, 0}) {}

    // Makes room for `more` new positions; call before looking up the
    // corners of a face, since growing moves the slots.
    void reserveFor(size_t more) {
        if (2 * (used_ + more) <= slots_.size()) return;
        size_t capacity = slots_.size();
        while (2 * (used_ + more) > capacity) capacity *= 2;
        std::vector<Slot> old(capacity, Slot{aiVector3D(), kEmpty});
        old.swap(slots_);
        ++generation_;
        const size_t mask = capacity - 1;
        // The corners kept so far name slots: they move with them.
        std::vector<uint32_t> moved(old.size(), kNone);
        for (size_t from = 0; from < old.size(); ++from) {
            const Slot& slot = old[from];
            if (slot.number == kEmpty) continue;
            size_t at = positionHash(slot.position) & mask;
            while (slots_[at].number != kEmpty) at = (at + 1) & mask;
            slots_[at] = slot;
            moved[from] = uint32_t(at);
        }
        for (uint32_t& corner : out_.corners) corner = moved[corner];
    }

    // Asks the processor to fetch the slot of the position of `vertex`
    // while other corners are looked up: a lookup is mostly a wait for memory.
    void prefetch(uint32_t vertex) const {
        const Slot* slot = &slots_[positionHash(positions_[vertex]) & (slots_.size() - 1)];
#if defined(__GNUC__) && defined(__x86_64__)
        // GCC drops __builtin_prefetch here as dead code.
        asm volatile("prefetcht0 %0" : : "m"(*reinterpret_cast<const char*>(slot)));
#else
        __builtin_prefetch(slot);
#endif
    }

    // The slot of the position of `vertex`.
    uint32_t find(uint32_t vertex) {
        const aiVector3D& p = positions_[vertex];
        const uint64_t hash = positionHash(p);
        // Files list neighbouring facets close together, so most corners were
        // met a few facets ago: a small cache of recent positions answers
        // them without touching the big table.
        Recent& recent = recent_[(hash >> 20) & (kRecentSize - 1)];
        if (recent.slot != kNone && recent.x == p.x && recent.y == p.y && recent.z == p.z &&
            generation_ == recent.generation)
            return recent.slot;
        const uint32_t slot = findInTable(p, hash);
        recent = Recent{p.x, p.y, p.z, slot, generation_};
        return slot;
    }

    const aiVector3D& position(uint32_t slot) const { return slots_[slot].position; }

    // Keeps a triangle on three slots; finish() numbers them.
    void add(uint32_t a, uint32_t b, uint32_t c) {
        out_.corners.push_back(a);
        out_.corners.push_back(b);
        out_.corners.push_back(c);
    }

    // Numbers the kept triangles' positions in the order they first use
    // them and turns their corners from slots into those numbers; the
    // points are taken once, at most one per distinct position.
    void finish() {
        out_.points.reserve(used_);
        for (uint32_t& corner : out_.corners) corner = number(corner);
        if (out_.points.size() < out_.points.capacity() / 2) out_.points.shrink_to_fit();
    }

private:
    // Room for a third of the vertices: facet files repeat each corner about
    // six times, so the table rarely has to grow.
    static size_t initialCapacity(size_t vertexCount) {
        size_t capacity = 1024;
        while (capacity < vertexCount / 3) capacity *= 2;
        return capacity;
    }

    // Slot numbers: free, and taken by a position no kept face uses yet.
    static constexpr uint32_t kEmpty = kNone;
    static constexpr uint32_t kUnnumbered = kNone - 1;

    struct Slot {
        aiVector3D position;
        uint32_t number;
    };
    struct Recent {
        float x, y, z;
        uint32_t slot;
        uint32_t generation;  // slots move when the table grows
    };
    static constexpr size_t kRecentSize = 8192;

    uint32_t findInTable(const aiVector3D& p, uint64_t hash) {
        const size_t mask = slots_.size() - 1;
        size_t at = hash & mask;
        while (true) {
            Slot& slot = slots_[at];
            if (slot.number == kEmpty) {
                slot.position = p;
                slot.number = kUnnumbered;
                ++used_;
                return uint32_t(at);
            }
            const aiVector3D& q = slot.position;
            if (p.x == q.x && p.y == q.y && p.z == q.z) return uint32_t(at);
            at = (at + 1) & mask;
        }
    }

    // The number a slot's position gets in the triangle list.
    uint32_t number(uint32_t at) {
        Slot& slot = slots_[at];
        if (slot.number == kUnnumbered) {
            slot.number = uint32_t(out_.points.size());
            const aiVector3D& p = slot.position;
            out_.points.emplace_back(p.x, p.y, p.z);
        }
        return slot.number;
    }

    const aiVector3D* positions_;
    build::TriangleList& out_;
    std::vector<Slot> slots_;
    size_t used_ = 0;
    std::vector<Recent> recent_;
    uint32_t generation_ = 0;
};

using TriangleSink = PositionTable;

aiVector3D direction(const aiVector3D& from, const aiVector3D& to) {
    aiVector3D d = to - from;
    const float length = d.Length();
    return length > 0.0f ? d / length : d;
}

float angleBetween(const aiVector3D& a, const aiVector3D& b) {
    return std::acos(std::max(-1.0f, std::min(1.0f, a * b)));
}

// A quad has at most one reflex corner; the fan starts there.
void cutQuad(const uint32_t* q, TriangleSink& sink) {
    size_t start = 0;
    for (size_t i = 0; i < 4; ++i) {
        const aiVector3D& v = sink.position(q[i]);
        const aiVector3D left = direction(v, sink.position(q[(i + 3) % 4]));
        const aiVector3D diagonal = direction(v, sink.position(q[(i + 2) % 4]));
        const aiVector3D right = direction(v, sink.position(q[(i + 1) % 4]));
        if (angleBetween(left, diagonal) + angleBetween(right, diagonal) > float(M_PI)) {
            start = i;
            break;
        }
    }
    sink.add(q[start], q[(start + 1) % 4], q[(start + 2) % 4]);
    sink.add(q[start], q[(start + 2) % 4], q[(start + 3) % 4]);
}

double cross2(const double* o, const double* a, const double* b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Ear cutting in the plane the polygon faces most, keeping its orientation.
// Whatever cannot be cut as ears (a polygon that crosses itself) is finished
// as a fan.
struct PolygonScratch {
    std::vector<double> flat;
    std::vector<uint32_t> order;
    std::vector<uint32_t> ring;
};

void cutPolygon(const std::vector<uint32_t>& polygon, TriangleSink& sink, PolygonScratch& scratch) {
    const size_t n = polygon.size();
    std::vector<double>& flat = scratch.flat;
    std::vector<uint32_t>& order = scratch.order;
    std::vector<uint32_t>& ring = scratch.ring;
    ring.assign(polygon.begin(), polygon.end());
    if (n <= kLargestEarCutPolygon) {
        double normal[3] = {0, 0, 0};
        for (size_t i = 0; i < n; ++i) {
            const aiVector3D& p = sink.position(polygon[i]);
            const aiVector3D& q = sink.position(polygon[(i + 1) % n]);
            normal[0] += (double(p.y) - q.y) * (double(p.z) + q.z);
            normal[1] += (double(p.z) - q.z) * (double(p.x) + q.x);
            normal[2] += (double(p.x) - q.x) * (double(p.y) + q.y);
        }
        int drop = 0;
        for (int k = 1; k < 3; ++k) {
            if (std::fabs(normal[k]) > std::fabs(normal[drop])) drop = k;
        }
        const int u = (drop + 1) % 3, v = (drop + 2) % 3;
        const double flip = normal[drop] < 0 ? -1.0 : 1.0;
        flat.resize(2 * n);
        order.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const aiVector3D& p = sink.position(polygon[i]);
            flat[2 * i] = p[u];
            flat[2 * i + 1] = p[v] * flip;
            order[i] = uint32_t(i);
        }
        size_t remaining = n;
        size_t i = 0;
        size_t failures = 0;
        while (remaining > 3 && failures < remaining) {
            const size_t prev = (i + remaining - 1) % remaining;
            const size_t next = (i + 1) % remaining;
            const double* a = &flat[2 * order[prev]];
            const double* b = &flat[2 * order[i]];
            const double* c = &flat[2 * order[next]];
            bool ear = cross2(a, b, c) > 0;
            for (size_t k = 0; ear && k < remaining; ++k) {
                if (k == prev || k == i || k == next) continue;
                const double* p = &flat[2 * order[k]];
                if (cross2(a, b, p) >= 0 && cross2(b, c, p) >= 0 && cross2(c, a, p) >= 0)
                    ear = false;
            }
            if (!ear) {
                i = next;
                ++failures;
                continue;
            }
            sink.add(polygon[order[prev]], polygon[order[i]], polygon[order[next]]);
            order.erase(order.begin() + std::ptrdiff_t(i));
            --remaining;
            if (i >= remaining) i = 0;
            failures = 0;
        }
        ring.clear();
        for (size_t k = 0; k < remaining; ++k) ring.push_back(polygon[order[k]]);
    }
    for (size_t k = 1; k + 1 < ring.size(); ++k) sink.add(ring[0], ring[k], ring[k + 1]);
}

}  // namespace

bool hasOnlyFiniteVertices(const aiScene* scene) {
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        if (!mesh || !mesh->mVertices) continue;
        for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
            const aiVector3D& p = mesh->mVertices[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        }
    }
    return true;
}

build::TriangleList trianglesOf(const aiMesh* mesh) {
    build::TriangleList list;
    if (!mesh || !mesh->mVertices || !mesh->mFaces || mesh->mNumVertices == 0) return list;
    const uint32_t vertexCount = mesh->mNumVertices;
    PositionTable table(mesh, list);
    list.corners.reserve(3 * size_t(mesh->mNumFaces));

    std::vector<uint32_t> polygon;
    std::vector<uint64_t> sorted;  // slot and place, to find repeats
    PolygonScratch scratch;
    const unsigned faceCount = mesh->mNumFaces;
    for (unsigned f = 0; f < faceCount; ++f) {
        if (f + kLookAhead < faceCount) {
            const aiFace& ahead = mesh->mFaces[f + kLookAhead];
            if (ahead.mNumIndices >= 3 && ahead.mIndices) {
                table.prefetch(std::min(ahead.mIndices[0], vertexCount - 1));
                table.prefetch(std::min(ahead.mIndices[1], vertexCount - 1));
                table.prefetch(std::min(ahead.mIndices[2], vertexCount - 1));
            }
        }
        const aiFace& face = mesh->mFaces[f];
        const unsigned n = face.mNumIndices;
        if (n < 3 || !face.mIndices) continue;  // points and lines
        for (unsigned k = 0; k < n; ++k) {
            if (face.mIndices[k] >= vertexCount) throw MeshError(MeshError::kInvalidVertexIndex);
        }
        table.reserveFor(n);
        if (n == 3) {
            const uint32_t a = table.find(face.mIndices[0]);
            const uint32_t b = table.find(face.mIndices[1]);
            const uint32_t c = table.find(face.mIndices[2]);
            if (a != b && b != c && a != c) table.add(a, b, c);
            continue;
        }
        // Drop repeated positions, keeping each first one in place.
        polygon.clear();
        for (unsigned k = 0; k < n; ++k) polygon.push_back(table.find(face.mIndices[k]));
        sorted.clear();
        for (size_t k = 0; k < polygon.size(); ++k)
            sorted.push_back((uint64_t(polygon[k]) << 32) | k);
        std::sort(sorted.begin(), sorted.end());
        bool repeated = false;
        for (size_t k = 1; k < sorted.size(); ++k) {
            if (sorted[k] >> 32 == sorted[k - 1] >> 32) {
                polygon[sorted[k] & 0xffffffffu] = kNone;
                repeated = true;
            }
        }
        if (repeated)
            polygon.erase(std::remove(polygon.begin(), polygon.end(), kNone), polygon.end());
        if (polygon.size() < 3) continue;
        if (polygon.size() == 3) {
            table.add(polygon[0], polygon[1], polygon[2]);
        } else if (polygon.size() == 4) {
            cutQuad(polygon.data(), table);
        } else {
            cutPolygon(polygon, table, scratch);
        }
    }
    table.finish();
    return list;
}

}  // namespace import
}  // namespace LibZaziv
