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

uint64_t positionHash(const aiVector3D& p) {
    // -0 and +0 are one position.
    const float coordinates[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
    uint32_t bits[3];
    std::memcpy(bits, coordinates, sizeof bits);
    uint64_t h = bits[0] * 0x9E3779B97F4A7C15ull;
    h ^= (bits[1] + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= (bits[2] + 0x8CB92BA72F3D8DD7ull) * 0x165667B19E3779F9ull;
    return h ^ (h >> 31);
}

// For every vertex, the first vertex at the same position. One open
// addressing table, linear in the vertex count.
std::vector<uint32_t> firstAtSamePosition(const aiMesh* mesh) {
    const size_t count = mesh->mNumVertices;
    const aiVector3D* positions = mesh->mVertices;
    std::vector<uint32_t> first(count);
    size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    std::vector<uint32_t> table(capacity, kNone);
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < count; ++i) {
        const aiVector3D& p = positions[i];
        size_t slot = positionHash(p) & mask;
        while (true) {
            const uint32_t entry = table[slot];
            if (entry == kNone) {
                table[slot] = uint32_t(i);
                first[i] = uint32_t(i);
                break;
            }
            const aiVector3D& q = positions[entry];
            if (p.x == q.x && p.y == q.y && p.z == q.z) {
                first[i] = entry;
                break;
            }
            slot = (slot + 1) & mask;
        }
    }
    return first;
}

class TriangleSink {
public:
    TriangleSink(const aiMesh* mesh, build::TriangleList& out)
        : mesh_(mesh), out_(out), number_(mesh->mNumVertices, kNone) {}

    void add(uint32_t a, uint32_t b, uint32_t c) {
        out_.corners.push_back(number(a));
        out_.corners.push_back(number(b));
        out_.corners.push_back(number(c));
    }

    const aiVector3D& position(uint32_t v) const { return mesh_->mVertices[v]; }

private:
    uint32_t number(uint32_t v) {
        if (number_[v] == kNone) {
            number_[v] = uint32_t(out_.points.size());
            const aiVector3D& p = mesh_->mVertices[v];
            out_.points.emplace_back(p.x, p.y, p.z);
        }
        return number_[v];
    }

    const aiMesh* mesh_;
    build::TriangleList& out_;
    std::vector<uint32_t> number_;
};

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
    const std::vector<uint32_t> first = firstAtSamePosition(mesh);
    TriangleSink sink(mesh, list);
    list.corners.reserve(3 * size_t(mesh->mNumFaces));

    std::vector<uint32_t> polygon;
    std::vector<uint32_t> seen;  // face number + 1 that last used a vertex
    PolygonScratch scratch;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        const unsigned n = face.mNumIndices;
        if (n < 3 || !face.mIndices) continue;  // points and lines
        for (unsigned k = 0; k < n; ++k) {
            if (face.mIndices[k] >= vertexCount) throw MeshError(MeshError::kInvalidVertexIndex);
        }
        if (n == 3) {
            const uint32_t a = first[face.mIndices[0]];
            const uint32_t b = first[face.mIndices[1]];
            const uint32_t c = first[face.mIndices[2]];
            if (a != b && b != c && a != c) sink.add(a, b, c);
            continue;
        }
        if (seen.empty()) seen.assign(vertexCount, 0);
        polygon.clear();
        for (unsigned k = 0; k < n; ++k) {
            const uint32_t v = first[face.mIndices[k]];
            if (seen[v] == f + 1) continue;
            seen[v] = f + 1;
            polygon.push_back(v);
        }
        if (polygon.size() < 3) continue;
        if (polygon.size() == 3) {
            sink.add(polygon[0], polygon[1], polygon[2]);
        } else if (polygon.size() == 4) {
            cutQuad(polygon.data(), sink);
        } else {
            cutPolygon(polygon, sink, scratch);
        }
    }
    return list;
}

}  // namespace import
}  // namespace LibZaziv
