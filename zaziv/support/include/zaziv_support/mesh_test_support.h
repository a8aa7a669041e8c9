#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <zaziv/indexed_mesh.h>

namespace meshtest {

using Point = std::array<float, 3>;
using Face = std::array<uint32_t, 3>;

// An indexed surface as a test or benchmark builds it.
struct Surface {
    std::vector<Point> points;
    std::vector<Face> faces;

    void append(const Surface& other);
    Surface translated(float dx, float dy, float dz) const;
};

// A closed latitude-longitude sphere of radius 1 (rings >= 2, segments >= 3):
// segments * (rings - 1) + 2 points and 2 * segments * (rings - 1) faces,
// outward facing.
Surface sphere(int rings, int segments);
// A closed unit cube with 8 corners and 12 faces, outward facing.
Surface cube();
// A closed tetrahedron with 4 corners, outward facing.
Surface tetrahedron();
// `count` disjoint tetrahedra on a grid.
Surface tetrahedra(int count);

// File images. Every facet carries its true unit normal, as STL writers do.
std::string binaryStl(const Surface& surface, const std::string& header = "binary");
std::string asciiStl(const Surface& surface);

// A folder of its own below the system's temporary folder, removed with its
// files when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes `contents` to a file named `name` in the folder; returns its path.
    std::string write(const std::string& name, const std::string& contents) const;
    std::string path(const std::string& name) const;

private:
    std::string path_;
};

// Checks the kernel's invariants on every element (next/prev/opposite
// links, faces and their cycles, the ring of every vertex). Returns an empty
// text when sound, else what is wrong.
std::string connectivityProblem(const LibZaziv::IndexedMesh& mesh);

}  // namespace meshtest
