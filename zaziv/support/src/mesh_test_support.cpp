/*
 * Makes closed triangle surfaces for tests, writes them as STL images, and checks the links of a
 * half-edge mesh. The shape builders return points with faces that index them, and a face's corner
 * order decides which way it looks. Both STL writers derive their normals from that order through
 * one helper. TempDir gives files a folder that lasts as long as the object, and
 * connectivityProblem gathers its findings into one text.
 */
#include <zaziv_support/mesh_test_support.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <filesystem>

namespace meshtest {

void Surface::append(const Surface& other) {
    // The count must be taken before the insertion, since it is the shift for the new faces.
    // Appending a tetrahedron to another gives base 4, so face {0, 2, 1} becomes {4, 6, 5}.
    const uint32_t base = uint32_t(points.size());
    points.insert(points.end(), other.points.begin(), other.points.end());
    for (const Face& f : other.faces) faces.push_back({f[0] + base, f[1] + base, f[2] + base});
}

Surface Surface::translated(float dx, float dy, float dz) const {
    Surface result = *this;
    for (Point& p : result.points) {
        p[0] += dx;
        p[1] += dy;
        p[2] += dz;
    }
    return result;
}

Surface sphere(int rings, int segments) {
    Surface s;
    const double pi = std::acos(-1.0);
    s.points.push_back({0, 0, 1});
    // Only the inner rings are made here; each pole is a single point, so no ring collapses into
    // duplicates.
    for (int i = 1; i < rings; ++i) {
        const double theta = pi * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double phi = 2 * pi * j / segments;
            s.points.push_back({float(std::sin(theta) * std::cos(phi)),
                                float(std::sin(theta) * std::sin(phi)), float(std::cos(theta))});
        }
    }
    s.points.push_back({0, 0, -1});
    // Maps ring i, counted from 1, and segment j to a point index, with point 0 being the north
    // pole. The remainder closes the seam: with 4 segments, v(2, 4) is 1 + 4 + 0 = 5, the same
    // point as v(2, 0).
    auto v = [segments](int i, int j) { return uint32_t(1 + (i - 1) * segments + j % segments); };
    const uint32_t south = uint32_t(s.points.size() - 1);
    for (int j = 0; j < segments; ++j) s.faces.push_back({0, v(1, j), v(1, j + 1)});
    // Each four-sided patch between neighbouring rings is split along one diagonal. With 2 rings
    // this loop does not run, and the two polar fans share the single ring.
    for (int i = 1; i < rings - 1; ++i) {
        for (int j = 0; j < segments; ++j) {
            s.faces.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1)});
            s.faces.push_back({v(i, j), v(i + 1, j + 1), v(i, j + 1)});
        }
    }
    // The segment order is reversed against the northern fan so that these faces look outward too.
    for (int j = 0; j < segments; ++j)
        s.faces.push_back({south, v(rings - 1, j + 1), v(rings - 1, j)});
    return s;
}

Surface cube() {
    Surface s;
    // The bits of i are the coordinates, x lowest: corner 5 is binary 101 and lies at (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        s.points.push_back({float(i & 1), float((i >> 1) & 1), float(i >> 2)});
    s.faces = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
               {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    return s;
}

Surface tetrahedron() {
    Surface s;
    s.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    s.faces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    return s;
}

Surface tetrahedra(int count) {
    Surface all;
    all.points.reserve(4 * size_t(count));
    all.faces.reserve(4 * size_t(count));
    const Surface one = tetrahedron();
    // The grid is as wide as the rounded-up square root. For 5 pieces side is 3, so piece 4 lands
    // in column 1, row 1, at (2, 2, 0). A step of 2 leaves a gap between pieces of edge 1. A count
    // of 0 skips the loop, and with it the division by side.
    const int side = int(std::ceil(std::sqrt(double(count))));
    for (int i = 0; i < count; ++i)
        all.append(one.translated(2.0f * (i % side), 2.0f * (i / side), 0));
    return all;
}

namespace {

// Normalises the cross product of two edges, worked out in double. Swapping b and c would flip the
// result. A triangle without area gets a zero normal instead of a division by zero.
void unitNormal(const Point& a, const Point& b, const Point& c, float n[3]) {
    const double e1[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double e2[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    double m[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                   e1[0] * e2[1] - e1[1] * e2[0]};
    const double length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    for (int k = 0; k < 3; ++k) n[k] = float(length > 0 ? m[k] / length : 0.0);
}

}  // namespace

std::string binaryStl(const Surface& surface, const std::string& header) {
    std::string out(80, ' ');
    // The header field is exactly 80 bytes: a shorter text keeps the padding of spaces, a longer
    // one is cut.
    std::memcpy(&out[0], header.data(), std::min<size_t>(header.size(), 80));
    const uint32_t count = uint32_t(surface.faces.size());
    out.append(reinterpret_cast<const char*>(&count), 4);
    // 84 is the header plus the 4-byte count, and a facet takes 48 bytes of floats plus 2 more. A
    // cube with 12 faces gives 84 + 600 = 684 bytes.
    out.reserve(84 + 50 * size_t(count));
    for (const Face& f : surface.faces) {
        float record[12];
        unitNormal(surface.points[f[0]], surface.points[f[1]], surface.points[f[2]], record);
        // The normal fills floats 0 to 2, so the corners start at 3, 6 and 9.
        for (int k = 0; k < 3; ++k)
            std::memcpy(&record[3 + 3 * k], surface.points[f[k]].data(), 12);
        out.append(reinterpret_cast<const char*>(record), sizeof record);
        out.append(2, '\0');
    }
    return out;
}

std::string asciiStl(const Surface& surface) {
    std::ostringstream out;
    // Nine significant digits are enough for any float to read back as the same value.
    out.precision(9);
    out << "solid test\n";
    for (const Face& f : surface.faces) {
        float n[3];
        unitNormal(surface.points[f[0]], surface.points[f[1]], surface.points[f[2]], n);
        out << "facet normal " << n[0] << ' ' << n[1] << ' ' << n[2] << "\n outer loop\n";
        for (uint32_t v : f) {
            const Point& p = surface.points[v];
            out << "  vertex " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
        }
        out << " endloop\nendfacet\n";
    }
    out << "endsolid test\n";
    return out.str();
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zaziv-mesh-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string and
    // holds the real path afterwards.
    if (!mkdtemp(&pattern[0])) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& contents) const {
    const std::string file = path(name);
    std::ofstream out(file, std::ios::binary);
    out.write(contents.data(), std::streamsize(contents.size()));
    if (!out) throw std::runtime_error("cannot write " + file);
    return file;
}

std::string TempDir::path(const std::string& name) const { return path_ + "/" + name; }

std::string connectivityProblem(const LibZaziv::IndexedMesh& mesh) {
    using namespace OpenMesh;
    std::ostringstream problem;
    // Counts the half-edges that start at each vertex, as a reference for the ring walk further
    // down.
    std::vector<int> outgoing(mesh.n_vertices(), 0);
    for (HalfedgeHandle h : mesh.halfedges()) {
        const HalfedgeHandle next = mesh.next_halfedge_handle(h);
        // This returns at once, because the checks below would use the bad handle as an index.
        if (!next.is_valid() || size_t(next.idx()) >= mesh.n_halfedges()) {
            problem << "halfedge " << h.idx() << " has no next";
            return problem.str();
        }
        if (mesh.prev_halfedge_handle(next) != h) problem << "prev of next of " << h.idx() << "; ";
        if (mesh.to_vertex_handle(h) != mesh.from_vertex_handle(next))
            problem << "halfedge " << h.idx() << " does not meet its next; ";
        if (mesh.face_handle(h) != mesh.face_handle(next))
            problem << "halfedge " << h.idx() << " and its next lie in different faces; ";
        if (mesh.opposite_halfedge_handle(mesh.opposite_halfedge_handle(h)) != h)
            problem << "opposite of " << h.idx() << "; ";
        if (mesh.face_handle(h).is_valid() && mesh.status(mesh.face_handle(h)).deleted())
            problem << "halfedge " << h.idx() << " in a deleted face; ";
        ++outgoing[mesh.from_vertex_handle(h).idx()];
        // An edge with no face on either side is a leftover.
        if (!mesh.face_handle(h).is_valid() &&
            !mesh.face_handle(mesh.opposite_halfedge_handle(h)).is_valid())
            problem << "edge of halfedge " << h.idx() << " has no face; ";
    }
    for (FaceHandle f : mesh.faces()) {
        HalfedgeHandle h = mesh.halfedge_handle(f);
        int length = 0;
        do {
            if (mesh.face_handle(h) != f) problem << "face " << f.idx() << " cycle leaves it; ";
            // The step counter rises only while the walk has not come home, so a triangle ends
            // with length 2, not 3. The bound of 10 ends a cycle that does not lead back to its
            // start.
            h = mesh.next_halfedge_handle(h);
        } while (h != mesh.halfedge_handle(f) && ++length < 10);
        if (length != 2) problem << "face " << f.idx() << " is not a triangle; ";
    }
    for (VertexHandle v : mesh.vertices()) {
        const HalfedgeHandle h = mesh.halfedge_handle(v);
        if (!h.is_valid()) {
            // A vertex without a half-edge is fine when it is isolated, meaning that no half-edge
            // starts there.
            if (outgoing[v.idx()] != 0) problem << "vertex " << v.idx() << " lost its halfedge; ";
            continue;
        }
        if (mesh.from_vertex_handle(h) != v) problem << "vertex " << v.idx() << " halfedge; ";
        int seen = 0;
        bool boundary = false;
        for (HalfedgeHandle o : mesh.voh_range(v)) {
            if (mesh.face_handle(o).is_valid() == false) boundary = true;
            // Going past the expected count ends the walk, so a broken ring cannot loop forever.
            // Too few visits show up below, as when two separate fans meet in one vertex and the
            // ring reaches just one.
            if (++seen > outgoing[v.idx()]) break;
        }
        if (seen != outgoing[v.idx()])
            problem << "ring of vertex " << v.idx() << " visits " << seen << " of "
                    << outgoing[v.idx()] << " halfedges; ";
        // OpenMesh expects a boundary vertex to store a boundary half-edge, since its boundary
        // test for a vertex looks at that one alone.
        if (boundary && mesh.face_handle(h).is_valid())
            problem << "boundary vertex " << v.idx() << " starts inside; ";
    }
    return problem.str();
}

}  // namespace meshtest
