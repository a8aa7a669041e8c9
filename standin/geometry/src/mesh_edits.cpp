#include <standin_geometry/mesh_edits.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>

namespace standin::geometry {

namespace {

void put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

void putFloat(std::string& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    put32(out, bits);
}

}  // namespace

TriangleMesh weldCorners(const std::vector<std::array<float, 3>>& corners) {
    TriangleMesh mesh;
    const std::size_t count = corners.size() / 3 * 3;
    // Corners sorted by place; each run of equal ones is one vertex.
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return corners[a] < corners[b]; });
    std::vector<std::uint32_t> vertexOf(count);
    for (std::size_t i = 0; i < count; ++i) {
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

void placeOnPlatform(TriangleMesh& mesh) {
    const float lowest = bounds(mesh)[0][2];
    for (auto& v : mesh.vertices) {
        v[2] -= lowest;
    }
}

}  // namespace standin::geometry
