#include <app_support/test_meshes.h>

#include <zaziv/indexed_triangle.h>
#include <zaziv/vertex.h>
#include <zaziv/zaziv.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace scenetest {
namespace {

// Whether the corners in this order face away from `inside`.
bool facesAway(QVector3D a, QVector3D b, QVector3D c, QVector3D inside) {
    const QVector3D normal = QVector3D::crossProduct(b - a, c - a);
    return QVector3D::dotProduct(normal, (a + b + c) / 3.0f - inside) >= 0;
}

struct Soup {
    std::vector<LibZaziv::Vertex> vertices;
    std::vector<LibZaziv::IndexedTriangle> triangles;

    uint32_t add(QVector3D p) {
        vertices.push_back({p.x(), p.y(), p.z()});
        return uint32_t(vertices.size() - 1);
    }
    QVector3D at(uint32_t i) const {
        return QVector3D(vertices[i].x, vertices[i].y, vertices[i].z);
    }
    // Adds the triangle facing away from `inside`.
    void face(uint32_t a, uint32_t b, uint32_t c, QVector3D inside) {
        if (!facesAway(at(a), at(b), at(c), inside)) std::swap(b, c);
        triangles.push_back({{a, b, c}});
    }
    std::shared_ptr<LibZaziv::Mesh> mesh(const std::string& name) const {
        std::shared_ptr<LibZaziv::Mesh> result = LibZaziv::Mesh::emptyMesh(name, false);
        result->meshFromTriangleList(vertices, triangles);
        result->readFromMeshes(name);
        return result;
    }
};

QVector3D corner(QVector3D min, QVector3D max, int bits) {
    return QVector3D(bits & 1 ? max.x() : min.x(), bits & 2 ? max.y() : min.y(),
                     bits & 4 ? max.z() : min.z());
}

// The corners of each box face as bit patterns, in order around the face.
const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                          {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};

}  // namespace

std::shared_ptr<LibZaziv::Mesh> boxMesh(QVector3D min, QVector3D max, const std::string& name) {
    Soup soup;
    const QVector3D extent = max - min;
    for (int axis = 0; axis < 3; ++axis) {
        if (extent[axis] != 0.0f) continue;
        // Flat along this axis: one rectangle facing up along it.
        QVector3D inside = (min + max) / 2;
        inside[axis] -= 1.0f;
        uint32_t c[4];
        int n = 0;
        for (int bits = 0; bits < 8; ++bits) {
            if (bits & (1 << axis)) continue;
            c[n++] = soup.add(corner(min, max, bits));
        }
        soup.face(c[0], c[1], c[3], inside);
        soup.face(c[0], c[3], c[2], inside);
        return soup.mesh(name);
    }
    for (int bits = 0; bits < 8; ++bits) soup.add(corner(min, max, bits));
    const QVector3D inside = (min + max) / 2;
    for (const auto& f : kFaces) {
        soup.face(uint32_t(f[0]), uint32_t(f[1]), uint32_t(f[2]), inside);
        soup.face(uint32_t(f[0]), uint32_t(f[2]), uint32_t(f[3]), inside);
    }
    return soup.mesh(name);
}

namespace {

// The corners of a latitude-longitude sphere: the top, the rings from the
// top down and the bottom.
std::vector<QVector3D> spherePoints(float radius, int rings, int segments) {
    const double pi = 3.141592653589793;
    std::vector<QVector3D> points;
    points.reserve(size_t(segments) * size_t(rings - 1) + 2);
    points.emplace_back(0, 0, radius);
    for (int r = 1; r < rings; ++r) {
        const double polar = pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double around = 2 * pi * s / segments;
            points.emplace_back(float(radius * std::sin(polar) * std::cos(around)),
                                float(radius * std::sin(polar) * std::sin(around)),
                                float(radius * std::cos(polar)));
        }
    }
    points.emplace_back(0, 0, -radius);
    return points;
}

// Calls face(a, b, c) with the corner indices of every triangle of that
// sphere, in no particular winding.
template <typename Face>
void forEachSphereFace(int rings, int segments, Face face) {
    const uint32_t top = 0;
    const uint32_t bottom = uint32_t(segments) * uint32_t(rings - 1) + 1;
    const auto ring = [segments](int r, int s) {
        return uint32_t(1 + (r - 1) * segments + s % segments);
    };
    for (int s = 0; s < segments; ++s) {
        face(top, ring(1, s), ring(1, s + 1));
        face(bottom, ring(rings - 1, s + 1), ring(rings - 1, s));
        for (int r = 1; r + 1 < rings; ++r) {
            face(ring(r, s), ring(r + 1, s), ring(r + 1, s + 1));
            face(ring(r, s), ring(r + 1, s + 1), ring(r, s + 1));
        }
    }
}

}  // namespace

std::shared_ptr<LibZaziv::Mesh> sphereMesh(float radius, int rings, int segments,
                                           const std::string& name) {
    Soup soup;
    for (const QVector3D& point : spherePoints(radius, rings, segments)) soup.add(point);
    const QVector3D inside(0, 0, 0);
    forEachSphereFace(rings, segments,
                      [&](uint32_t a, uint32_t b, uint32_t c) { soup.face(a, b, c, inside); });
    return soup.mesh(name);
}

size_t writeSphereStlBinary(const std::string& path, float radius, int rings, int segments,
                            QVector3D centre) {
    std::vector<QVector3D> points = spherePoints(radius, rings, segments);
    for (QVector3D& point : points) point += centre;
    const uint32_t count = 2 * uint32_t(segments) * uint32_t(rings - 1);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    char header[80] = "binary sphere";
    out.write(header, sizeof header);
    out.write(reinterpret_cast<const char*>(&count), sizeof count);
    // Records of 50 bytes (normal, three corners, an empty attribute word),
    // written a few thousand at a time.
    std::string records;
    records.reserve(50 * 4096);
    const auto put = [&records](QVector3D v) {
        const float xyz[3] = {v.x(), v.y(), v.z()};
        records.append(reinterpret_cast<const char*>(xyz), sizeof xyz);
    };
    forEachSphereFace(rings, segments, [&](uint32_t a, uint32_t b, uint32_t c) {
        if (!facesAway(points[a], points[b], points[c], centre)) std::swap(b, c);
        put(QVector3D::normal(points[a], points[b], points[c]));
        put(points[a]);
        put(points[b]);
        put(points[c]);
        records.append(2, '\0');
        if (records.size() + 50 > records.capacity()) {
            out.write(records.data(), std::streamsize(records.size()));
            records.clear();
        }
    });
    out.write(records.data(), std::streamsize(records.size()));
    out.close();
    return out ? count : 0;
}

std::string boxStlBinary(QVector3D min, QVector3D max) {
    LibZaziv::Zaziv thing;
    thing.addInstance(LibZaziv::Instance(boxMesh(min, max), LibZaziv::Transform(),
                                         LibZaziv::Construction("plastic A")));
    std::ostringstream out;
    thing.writeStlBinary(&out);
    return out.str();
}

std::string boxStl(QVector3D min, QVector3D max) {
    const std::shared_ptr<LibZaziv::Mesh> mesh = boxMesh(min, max);
    std::ostringstream out;
    out << "solid box\n";
    mesh->writeStlAscii(&out, nullptr);
    out << "endsolid box\n";
    return out.str();
}

void writeBoxThing(const std::string& path, QVector3D min, QVector3D max) {
    LibZaziv::Zaziv thing;
    thing.addInstance(LibZaziv::Instance(boxMesh(min, max), LibZaziv::Transform(),
                                         LibZaziv::Construction("plastic A")));
    thing.writeZaziv(path);
}

}  // namespace scenetest
