/*
 * Builds, cuts, fills and writes triangle meshes. The cutting, filling and checking rest on
 * directed edges: neighbouring triangles pass their common edge in opposite directions, so an edge
 * a -> b with no b -> a lies on a hole. closeHoles walks such edges and fills them, cutByPlane
 * drops one side and leaves the opening to closeHoles, and isClosed checks that none are left.
 * Edges compare by vertex number, not by place, so a triangle soup has to pass through weldCorners
 * first.
 */
#include <standin_geometry/mesh_edits.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace standin::geometry {

namespace {

// Lowest byte first, as binary STL wants it, whatever the machine: 0x01020304 goes out as 04 03 02
// 01.
void put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

void putFloat(std::string& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    put32(out, bits);
}

using Edge = std::pair<std::uint32_t, std::uint32_t>;

// The directed edges of the triangles, sorted.
std::vector<Edge> directedEdges(const TriangleMesh& mesh) {
    std::vector<Edge> edges;
    edges.reserve(mesh.triangles.size() * 3);
    for (const auto& t : mesh.triangles) {
        // Triangle {4, 7, 9} gives (4, 7), (7, 9) and (9, 4). Callers rely on the sorting that
        // follows: contains searches by halves, and isClosed expects equal edges side by side.
        for (int i = 0; i < 3; ++i) edges.emplace_back(t[i], t[(i + 1) % 3]);
    }
    std::sort(edges.begin(), edges.end());
    return edges;
}

bool contains(const std::vector<Edge>& sorted, const Edge& e) {
    return std::binary_search(sorted.begin(), sorted.end(), e);
}

}  // namespace

TriangleMesh weldCorners(const std::vector<std::array<float, 3>>& corners) {
    TriangleMesh mesh;
    // Corners past the last whole triangle are ignored: 10 corners count as 9.
    const std::size_t count = corners.size() / 3 * 3;
    // Corners sorted by place; each run of equal ones is one vertex.
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return corners[a] < corners[b]; });
    std::vector<std::uint32_t> vertexOf(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Places must match exactly, without tolerance. vertexOf leads from a corner's index in
        // the input to its vertex, so the triangles can be read off in input order below.
        if (i == 0 || corners[order[i]] != corners[order[i - 1]]) {
            mesh.vertices.push_back(corners[order[i]]);
        }
        vertexOf[order[i]] = std::uint32_t(mesh.vertices.size() - 1);
    }
    mesh.triangles.reserve(count / 3);
    for (std::size_t t = 0; t < count; t += 3) {
        const std::array<std::uint32_t, 3> tri{vertexOf[t], vertexOf[t + 1], vertexOf[t + 2]};
        if (tri[0] != tri[1] && tri[1] != tri[2] && tri[0] != tri[2]) {
            mesh.triangles.push_back(tri);
        }
    }
    return mesh;
}

std::string stlBytes(const TriangleMesh& mesh) {
    std::string out(80, '\0');
    const char header[] = "binary STL";
    std::memcpy(out.data(), header, sizeof header - 1);
    // 80 bytes of header, 4 of count and 50 per triangle (twelve floats and two bytes): 12
    // triangles make 684.
    out.reserve(84 + 50 * mesh.triangles.size());
    put32(out, std::uint32_t(mesh.triangles.size()));
    for (const auto& t : mesh.triangles) {
        const auto& a = mesh.vertices[t[0]];
        const auto& b = mesh.vertices[t[1]];
        const auto& c = mesh.vertices[t[2]];
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                      u[0] * v[1] - u[1] * v[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float& x : n) x = length > 0 ? x / length : 0;
        for (float x : n) putFloat(out, x);
        for (const auto* p : {&a, &b, &c}) {
            for (float x : *p) putFloat(out, x);
        }
        out.append(2, '\0');
    }
    return out;
}

std::array<std::array<float, 3>, 2> bounds(const TriangleMesh& mesh) {
    if (mesh.vertices.empty()) {
        return {};
    }
    constexpr float kBig = std::numeric_limits<float>::max();
    std::array<std::array<float, 3>, 2> box{{{kBig, kBig, kBig}, {-kBig, -kBig, -kBig}}};
    for (const auto& v : mesh.vertices) {
        for (int i = 0; i < 3; ++i) {
            box[0][i] = std::min(box[0][i], v[i]);
            box[1][i] = std::max(box[1][i], v[i]);
        }
    }
    return box;
}

void cutByPlane(TriangleMesh& mesh, const std::array<float, 3>& point,
                const std::array<float, 3>& normal) {
    // The signed distance, scaled by the normal's length. Only signs and ratios are used below, so
    // the normal need not be a unit vector.
    const auto side = [&](const std::array<float, 3>& v) {
        return double(normal[0]) * (v[0] - point[0]) + double(normal[1]) * (v[1] - point[1]) +
               double(normal[2]) * (v[2] - point[2]);
    };
    std::vector<double> distance(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) distance[i] = side(mesh.vertices[i]);
    // The vertex where the plane crosses an edge, made once per edge.
    std::unordered_map<std::uint64_t, std::uint32_t> crossings;
    const auto crossing = [&](std::uint32_t a, std::uint32_t b) {
        // The smaller number goes first, so 3 -> 7 and 7 -> 3 share a key. Both triangles at an
        // edge thus get the same vertex and the cut stays joined.
        const std::uint64_t key =
            (std::uint64_t(std::min(a, b)) << 32) | std::uint64_t(std::max(a, b));
        const auto found = crossings.find(key);
        if (found != crossings.end()) return found->second;
        // Distances of 3 and -1 give t = 0.75. The loop below passes only edges with ends strictly
        // on opposite sides, so the divisor is not 0.
        const double t = distance[a] / (distance[a] - distance[b]);
        const auto& p = mesh.vertices[a];
        const auto& q = mesh.vertices[b];
        mesh.vertices.push_back({float(p[0] + t * (q[0] - p[0])), float(p[1] + t * (q[1] - p[1])),
                                 float(p[2] + t * (q[2] - p[2]))});
        distance.push_back(0);
        const std::uint32_t index = std::uint32_t(mesh.vertices.size() - 1);
        crossings.emplace(key, index);
        return index;
    };
    std::vector<std::array<std::uint32_t, 3>> kept;
    kept.reserve(mesh.triangles.size());
    for (const auto& t : mesh.triangles) {
        // The triangle clipped to the kept side: a polygon of up to four
        // corners, fanned out again.
        std::uint32_t polygon[4];
        int corners = 0;
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t a = t[i];
            const std::uint32_t b = t[(i + 1) % 3];
            if (distance[a] >= 0) polygon[corners++] = a;
            // A corner on the plane counts as kept and is itself the crossing, so a distance of 0
            // makes no new vertex. Distances 2, 2, -1 give two kept corners and two crossings; 2,
            // -1, -1 give one corner and two crossings.
            if ((distance[a] >= 0) != (distance[b] >= 0) && distance[a] != 0 && distance[b] != 0) {
                polygon[corners++] = crossing(a, b);
            }
        }
        for (int i = 1; i + 1 < corners; ++i) {
            const std::array<std::uint32_t, 3> tri{polygon[0], polygon[i], polygon[i + 1]};
            if (tri[0] != tri[1] && tri[1] != tri[2] && tri[0] != tri[2]) kept.push_back(tri);
        }
    }
    mesh.triangles.swap(kept);
    // Only the vertices still used stay.
    std::vector<std::uint32_t> renumber(mesh.vertices.size(), ~0u);
    std::vector<std::array<float, 3>> used;
    for (auto& t : mesh.triangles) {
        for (std::uint32_t& v : t) {
            // ~0u marks a vertex no triangle has named yet; numbers are given in the order of
            // first use.
            if (renumber[v] == ~0u) {
                renumber[v] = std::uint32_t(used.size());
                used.push_back(mesh.vertices[v]);
            }
            v = renumber[v];
        }
    }
    mesh.vertices.swap(used);
    // Fills holes the mesh had before as well as the new opening.
    closeHoles(mesh);
}

void closeHoles(TriangleMesh& mesh) {
    const std::vector<Edge> edges = directedEdges(mesh);
    // The border: edges whose way back no triangle takes, by their start.
    std::vector<Edge> border;
    for (const Edge& e : edges) {
        if (!contains(edges, {e.second, e.first})) border.emplace_back(e.first, e.second);
    }
    if (border.empty()) return;
    std::sort(border.begin(), border.end());
    const auto fan = [&](const std::uint32_t* loop, std::size_t n) {
        if (n < 3) return;
        std::array<double, 3> middle{0, 0, 0};
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t k = 0; k < 3; ++k) middle[k] += mesh.vertices[loop[i]][k];
        }
        // Taken before push_back, so it is the new vertex's number. No border edge names that
        // vertex, so `position`, sized before any fan, is large enough.
        const std::uint32_t centre = std::uint32_t(mesh.vertices.size());
        mesh.vertices.push_back({float(middle[0] / double(n)), float(middle[1] / double(n)),
                                 float(middle[2] / double(n))});
        // The border edge a -> b gets the triangle b, a, centre: it passes
        // the edge the other way.
        for (std::size_t i = 0; i < n; ++i) {
            mesh.triangles.push_back({loop[(i + 1) % n], loop[i], centre});
        }
    };
    std::vector<bool> used(border.size(), false);
    // Where a vertex stands in the loop being walked; -1: not in it.
    std::vector<std::int64_t> position(mesh.vertices.size(), -1);
    std::vector<std::uint32_t> loop;
    for (std::size_t start = 0; start < border.size(); ++start) {
        if (used[start]) continue;
        loop.clear();
        std::size_t at = start;
        for (;;) {
            used[at] = true;
            const std::uint32_t v = border[at].first;
            // Example: the loop holds 1, 2, 3, 4 and the walk returns to 2. The fan closes 2, 3,
            // 4, the loop shrinks to 1, and 2 is put back to go on from.
            if (position[v] >= 0) {
                // Back at a vertex of the loop: the cycle from there on is
                // a hole of its own (two holes may touch at a vertex).
                const std::size_t from = std::size_t(position[v]);
                fan(loop.data() + from, loop.size() - from);
                for (std::size_t i = from; i < loop.size(); ++i) position[loop[i]] = -1;
                loop.resize(from);
            }
            position[v] = std::int64_t(loop.size());
            loop.push_back(v);
            const std::uint32_t next = border[at].second;
            // No edge leaving `next` sorts before (next, 0), so the search lands on the first of
            // them; used ones are then passed over.
            auto it = std::lower_bound(border.begin(), border.end(), Edge(next, 0));
            while (it != border.end() && it->first == next &&
                   used[std::size_t(it - border.begin())]) {
                ++it;
            }
            // A plain loop 1, 2, 3 ends here: back at 1, its only edge is used, and the whole loop
            // is left for the fan below.
            if (it == border.end() || it->first != next) break;
            at = std::size_t(it - border.begin());
        }
        fan(loop.data(), loop.size());
        for (std::uint32_t v : loop) position[v] = -1;
    }
}

bool isClosed(const TriangleMesh& mesh) {
    if (mesh.triangles.empty()) return false;
    const std::vector<Edge> edges = directedEdges(mesh);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // Each directed edge once, and its way back once.
        if (i > 0 && edges[i] == edges[i - 1]) return false;
        if (!contains(edges, {edges[i].second, edges[i].first})) return false;
    }
    return true;
}

void placeOnPlatform(TriangleMesh& mesh) {
    // bounds gives zeros for an empty mesh, so this needs no test of its own. A lowest point at -3
    // raises the mesh by 3.
    const float lowest = bounds(mesh)[0][2];
    for (auto& v : mesh.vertices) {
        v[2] -= lowest;
    }
}

}  // namespace standin::geometry
