/*
 * Imports meshes from STL and OBJ files, from memory and from triangle lists, and checks the
 * parts, corners and triangles that come out. Data passes through the reader, is cut into
 * triangles with equal positions joined, and is split into connected parts, which the triangle
 * list follows. Results are compared as multisets of corner positions, so neither the order of
 * triangles nor the corner one starts with matters. File and memory input that is no mesh is
 * expected to give an empty mesh, while a bad index in a triangle list throws MeshError.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <assimp/Importer.hpp>

#include <zaziv/io_error.h>
#include <zaziv/mesh.h>
#include <zaziv/mesh_error.h>
#include <zaziv/zaziv.h>

#include <zaziv_support/mesh_test_support.h>

#include <testsupport/file_reads.h>
#include <testsupport/temp_dir.h>

#include "mesh_import_triangles.h"

using LibZaziv::Mesh;
using LibZaziv::MeshError;
using meshtest::Surface;

namespace {

using Corners = std::vector<float>;

// Rotates the corners until the lexicographically smallest comes first, which keeps their cyclic
// order. (1,0,0) (0,1,0) (0,0,0) becomes (0,0,0) (1,0,0) (0,1,0); the same triangle wound the
// other way becomes (0,0,0) (0,1,0) (1,0,0) and so compares as different.
Corners rotatedToSmallest(std::array<std::array<float, 3>, 3> c) {
    std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
    Corners flat;
    for (const auto& p : c) flat.insert(flat.end(), p.begin(), p.end());
    return flat;
}

// Triangles as corner positions, each started at its smallest corner so that
// a rotated start does not matter but the orientation does.
std::multiset<Corners> cornersOf(const Mesh& mesh) {
    // A multiset, so a triangle that is doubled or lost on one side shows up in the comparison.
    std::multiset<Corners> result;
    for (const LibZaziv::Triangle& t : mesh.triangles()) {
        std::array<std::array<float, 3>, 3> c;
        for (int k = 0; k < 3; ++k) c[k] = {t.vertices[k].x, t.vertices[k].y, t.vertices[k].z};
        result.insert(rotatedToSmallest(c));
    }
    return result;
}

// Looks up each face's point indices and brings the positions into the same form as the overload
// for Mesh, so the two results can be compared with ==.
std::multiset<Corners> cornersOf(const Surface& s) {
    std::multiset<Corners> result;
    for (const meshtest::Face& f : s.faces)
        result.insert(rotatedToSmallest({s.points[f[0]], s.points[f[1]], s.points[f[2]]}));
    return result;
}

// Adds up the vertices of the parts. The sum equals the number of distinct positions only if no
// two parts hold the same position.
size_t vertexCount(const Mesh& mesh) {
    size_t count = 0;
    for (const LibZaziv::IndexedMesh& part : mesh.getConnectedMeshes()) count += part.n_vertices();
    return count;
}

// What a refused or shapeless input must look like: no triangles, no parts and an empty bounding
// box. The reference must come from a mesh that exists, so callers dereference a non-null pointer.
void expectEmpty(const Mesh& mesh) {
    EXPECT_TRUE(mesh.triangles().empty());
    EXPECT_TRUE(mesh.getConnectedMeshes().empty());
    EXPECT_TRUE(mesh.aabb().isEmpty());
}

// Copies by range rather than as a C string, so zero bytes inside binary STL data are kept.
std::vector<char> bytes(const std::string& s) { return std::vector<char>(s.begin(), s.end()); }

// Facets that carry their true normals give every shared corner a different
// normal at each facet; the corners must still be joined into one surface.
TEST(MeshImport, SharedCornersAreJoinedWhateverTheirFacetNormals) {
    testsupport::TempDir dir;
    const Surface sphere = meshtest::sphere(12, 16);
    for (const std::string& file : {dir.write("sphere.stl", meshtest::binaryStl(sphere)),
                                    dir.write("ascii.stl", meshtest::asciiStl(sphere))}) {
        SCOPED_TRACE(file);
        const bool binary = file.find("ascii") == std::string::npos;
        const std::shared_ptr<Mesh> mesh = Mesh::fromFileName(file, "sphere");
        ASSERT_EQ(mesh->getConnectedMeshes().size(), 1u);
        EXPECT_EQ(meshtest::connectivityProblem(mesh->getConnectedMeshes()[0]), "");
        // STL stores three corners for each facet, so without joining there would be three times
        // as many vertices as faces.
        EXPECT_EQ(vertexCount(*mesh), sphere.points.size());
        EXPECT_EQ(mesh->triangles().size(), sphere.faces.size());
        EXPECT_TRUE(mesh->isManifold());
        EXPECT_TRUE(mesh->isWatertight());
        // Decimal text does not always give back the same floats.
        if (binary) {
            EXPECT_EQ(cornersOf(*mesh), cornersOf(sphere));
        }
        EXPECT_EQ(mesh->name(), "sphere");
    }
}

// The library joins, cleans and triangulates after a bare read; on files
// whose polygons have at most four corners the outcome must be what the
// reader's own post-processing gives once normals, texture coordinates and
// colours are left out of the comparison of corners.
TEST(MeshImport, OwnCleanUpMatchesTheReadersPostProcessing) {
    // Corner 10 of the last face is the reflex one: from (4,0) over (5,1) to (6,0) the outline
    // turns inwards. Only the cut from corner 10 to corner 12 stays inside that quad. Corner 8
    // repeats the position of corner 1, so face 1 2 8 collapses to a line once positions are
    // joined.
    const std::string obj =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\nv 3 0.5 0\nv 0 0 0\n"
        "v 4 0 0\nv 5 1 0\nv 6 0 0\nv 5 3 0\n"
        "vn 0 0 1\nvn 0 0 -1\nvt 0 0\nvt 1 1\n"
        "f 1/1/1 2/2/1 3/1/1 4/2/1\n"  // convex quad
        "f 2//2 5//2 6//2 3//2\n"      // quad on the same corners, other normals
        "f 5 7 6\n"
        "f 1 2 8\n"       // corners 1 and 8 coincide: degenerate
        "f 9 10 11 12\n"  // a quad with a reflex corner
        "l 1 5\np 7\n";
    Surface sphere = meshtest::sphere(6, 7);
    sphere.append(meshtest::cube().translated(4, 0, 0));
    const std::string stl = meshtest::binaryStl(sphere);

    for (const auto& [data, hint] :
         {std::pair<std::string, const char*>{obj, "obj"}, {stl, "stl"}}) {
        SCOPED_TRACE(hint);
        Assimp::Importer reference;
        // Makes the sorting by primitive type drop points and lines, including those that
        // degenerate triangles turn into.
        reference.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                     aiPrimitiveType_POINT | aiPrimitiveType_LINE);
        // Removed before vertices are joined; otherwise corners at one position with different
        // normals or texture coordinates would stay separate vertices and the counts below would
        // differ.
        reference.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_NORMALS |
                                                                 aiComponent_TEXCOORDS |
                                                                 aiComponent_COLORS);
        const aiScene* expected = reference.ReadFileFromMemory(
            data.data(), data.size(),
            aiProcess_RemoveComponent | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                aiProcess_SortByPType | aiProcess_FindDegenerates,
            hint);
        ASSERT_NE(expected, nullptr);
        std::multiset<Corners> expectedTriangles;
        size_t expectedVertices = 0;
        for (unsigned m = 0; m < expected->mNumMeshes; ++m) {
            const aiMesh* mesh = expected->mMeshes[m];
            // The field is a bit mask, so this takes only meshes made of triangles and nothing
            // else.
            if (mesh->mPrimitiveTypes != aiPrimitiveType_TRIANGLE) continue;
            expectedVertices += mesh->mNumVertices;
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                std::array<std::array<float, 3>, 3> c;
                for (int k = 0; k < 3; ++k) {
                    const aiVector3D& p = mesh->mVertices[mesh->mFaces[f].mIndices[k]];
                    c[k] = {p.x, p.y, p.z};
                }
                expectedTriangles.insert(rotatedToSmallest(c));
            }
        }

        // No post-processing flags: quads are still quads and corners are still unjoined, so
        // trianglesOf has to do all of that work itself. The scene belongs to its importer and is
        // valid only as long as that lives.
        Assimp::Importer bare;
        const aiScene* scene = bare.ReadFileFromMemory(data.data(), data.size(), 0, hint);
        ASSERT_NE(scene, nullptr);
        std::multiset<Corners> triangles;
        size_t vertices = 0;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            // Positions are joined within one scene mesh, not across meshes, so the vertex counts
            // are summed mesh by mesh as for the reference above.
            const LibZaziv::build::TriangleList list =
                LibZaziv::import::trianglesOf(scene->mMeshes[m]);
            vertices += list.points.size();
            // The list is flat: three consecutive entries of corners make one triangle, each an
            // index into points.
            for (size_t i = 0; i < list.corners.size(); i += 3) {
                std::array<std::array<float, 3>, 3> c;
                for (int k = 0; k < 3; ++k) {
                    const OpenMesh::Vec3d& p = list.points[list.corners[i + k]];
                    // Points are kept as doubles. A float widened to double and narrowed again is
                    // unchanged, so exact comparison with the reader's floats works.
                    c[k] = {float(p[0]), float(p[1]), float(p[2])};
                }
                triangles.insert(rotatedToSmallest(c));
            }
        }
        EXPECT_EQ(vertices, expectedVertices);
        EXPECT_EQ(triangles, expectedTriangles);
    }
}

// Loose tetrahedra give nearly every corner a position of its own, so the
// table that joins positions grows while the file is read; triangles kept
// before it grew must still name the right points, in the file's order, and
// be joined with the triangles read after.
TEST(MeshImport, CornersStayJoinedWhileThePositionTableGrows) {
    const Surface tetrahedra = meshtest::tetrahedra(3000);
    const std::string stl = meshtest::binaryStl(tetrahedra);
    Assimp::Importer bare;
    const aiScene* scene = bare.ReadFileFromMemory(stl.data(), stl.size(), 0, "stl");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const LibZaziv::build::TriangleList list = LibZaziv::import::trianglesOf(scene->mMeshes[0]);
    // Stops here on a wrong count, since the loop below reads three corners for every face of the
    // source surface.
    ASSERT_EQ(list.triangleCount(), tetrahedra.faces.size());
    EXPECT_EQ(list.points.size(), tetrahedra.points.size());
    // Counted instead of checked one by one, so a broken table gives one failure with a number and
    // not thousands of them.
    size_t misplaced = 0, outOfOrder = 0;
    uint32_t numbered = 0;  // points numbered so far, in order of first use
    for (size_t f = 0; f < tetrahedra.faces.size(); ++f) {
        for (int k = 0; k < 3; ++k) {
            const uint32_t corner = list.corners[3 * f + k];
            // A new point must get the next free number. The corners 0 1 2 0 2 3 raise numbered
            // from 0 to 4 without a fault; a 5 while numbered is 3 would skip points and counts as
            // out of order. The test for a skip has to come before numbered is raised.
            if (corner > numbered) ++outOfOrder;
            if (corner == numbered) ++numbered;
            // Uses at() so that an index past the points ends in an exception, not in a read
            // outside the vector.
            const OpenMesh::Vec3d& p = list.points.at(corner);
            const meshtest::Point& q = tetrahedra.points[tetrahedra.faces[f][k]];
            if (float(p[0]) != q[0] || float(p[1]) != q[1] || float(p[2]) != q[2]) ++misplaced;
        }
    }
    EXPECT_EQ(misplaced, 0u);
    EXPECT_EQ(outOfOrder, 0u);

    // The same data through the whole import: every tetrahedron must come out as a closed part of
    // its own.
    const std::shared_ptr<Mesh> mesh = Mesh::fromMemory(bytes(stl), "tetrahedra", "stl");
    EXPECT_EQ(mesh->getConnectedMeshes().size(), 3000u);
    EXPECT_TRUE(mesh->isWatertight());
    EXPECT_EQ(cornersOf(*mesh), cornersOf(tetrahedra));
}

TEST(MeshImport, PolygonsAreCutIntoTrianglesOfTheSameArea) {
    // A convex hexagon and an L-shaped hexagon, both facing +z.
    const std::string obj =
        "v 0 0 0\nv 2 0 0\nv 3 1 0\nv 2 2 0\nv 0 2 0\nv -1 1 0\n"
        "v 10 0 0\nv 13 0 0\nv 13 1 0\nv 11 1 0\nv 11 3 0\nv 10 3 0\n"
        "f 1 2 3 4 5 6\nf 7 8 9 10 11 12\n";
    const std::shared_ptr<Mesh> mesh = Mesh::fromMemory(bytes(obj), "polygons", "obj");
    // A polygon of n corners gives n - 2 triangles, so two hexagons give 4 + 4.
    ASSERT_EQ(mesh->triangles().size(), 8u);
    double area[2] = {0, 0};
    for (const LibZaziv::Triangle& t : mesh->triangles()) {
        const Eigen::Vector3f a(t.vertices[0].x, t.vertices[0].y, t.vertices[0].z);
        const Eigen::Vector3f b(t.vertices[1].x, t.vertices[1].y, t.vertices[1].z);
        const Eigen::Vector3f c(t.vertices[2].x, t.vertices[2].y, t.vertices[2].z);
        const Eigen::Vector3f n = (b - a).cross(c - a);
        EXPECT_GT(n.z(), 0.0f) << "orientation kept";
        // The L lies at x = 10 and beyond and the convex hexagon at 3 and below, so the first
        // corner tells whose triangle it is. The area is unsigned, so triangles that overlap or
        // leave the outline raise the sum: a fan from (13,1) would give 9 for the L instead of 5.
        area[a.x() >= 10 ? 1 : 0] += 0.5 * n.norm();
    }
    // The convex hexagon is a 2 by 2 square with a triangle of area 1 on either side, 4 + 1 + 1 =
    // 6. The L is 3 by 1 plus 1 by 2, which makes 5.
    EXPECT_NEAR(area[0], 6.0, 1e-5);
    EXPECT_NEAR(area[1], 5.0, 1e-5);
}

TEST(MeshImport, TriangleListFollowsThePartsWithRecomputedNormals) {
    testsupport::TempDir dir;
    Surface two = meshtest::cube();
    two.append(meshtest::tetrahedron().translated(5, 5, 5));
    // Facets that claim to face +z, whichever way they face.
    std::string ascii = meshtest::asciiStl(two);
    // Searching on from at + 1 passes the facet just rewritten. The replacement may change the
    // length of the text, but only behind at, so the position stays valid.
    for (size_t at = ascii.find("facet normal "); at != std::string::npos;
         at = ascii.find("facet normal ", at + 1)) {
        const size_t end = ascii.find('\n', at);
        ascii.replace(at, end - at, "facet normal 0 0 1");
    }
    const std::shared_ptr<Mesh> mesh = Mesh::fromFileName(dir.write("two.stl", ascii), "two");
    ASSERT_EQ(mesh->getConnectedMeshes().size(), 2u);
    // Parts come in the order of the file: the cube's 12 faces first, then the tetrahedron's 4.
    EXPECT_EQ(mesh->getConnectedMeshes()[0].n_faces(), 12u);
    EXPECT_EQ(mesh->getConnectedMeshes()[1].n_faces(), 4u);
    EXPECT_EQ(cornersOf(*mesh), cornersOf(two));
    for (const LibZaziv::Triangle& t : mesh->triangles()) {
        const Eigen::Vector3f a(t.vertices[0].x, t.vertices[0].y, t.vertices[0].z);
        const Eigen::Vector3f b(t.vertices[1].x, t.vertices[1].y, t.vertices[1].z);
        const Eigen::Vector3f c(t.vertices[2].x, t.vertices[2].y, t.vertices[2].z);
        const Eigen::Vector3f n = (b - a).cross(c - a).normalized();
        // Both vectors have length 1, so a dot product of 1 means the same direction. Had the
        // file's 0 0 1 been kept, the cube's sides would give 0 and its bottom -1.
        EXPECT_NEAR(n.dot(Eigen::Vector3f(t.normal[0], t.normal[1], t.normal[2])), 1.0f, 1e-5f);
    }
    EXPECT_EQ(mesh->aabb().min(), Eigen::Vector3f(0, 0, 0));
    EXPECT_EQ(mesh->aabb().max(), Eigen::Vector3f(6, 6, 6));
}

// ASCII STL files start with the word solid, so a binary file whose header starts with it must not
// be taken for text. The mesh is named by the caller, not by the header.
TEST(MeshImport, BinaryStlWithSolidHeaderLoads) {
    testsupport::TempDir dir;
    const std::string file =
        dir.write("solid.stl", meshtest::binaryStl(meshtest::cube(), "solid cube"));
    const std::shared_ptr<Mesh> mesh = Mesh::fromFileName(file, "named by caller");
    EXPECT_EQ(mesh->triangles().size(), 12u);
    EXPECT_EQ(mesh->name(), "named by caller");
    EXPECT_TRUE(mesh->isWatertight());
}

// A file whose head and size show it cannot be a mesh is refused from them:
// the readers never take the gigabytes behind the head. It ends as any
// other file that is no mesh: an empty mesh, and no thing archive.
TEST(MeshImport, AFileThatCannotBeAMeshIsRefusedFromItsHeadAndSize) {
    if (!testsupport::FileReads::available()) GTEST_SKIP() << "the system counts no reads";
    constexpr uint64_t kSize = uint64_t{2} << 30;
    constexpr uint64_t kMostRead = uint64_t{32} << 20;
    std::string noise(4096, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
    // The first 84 bytes are the 80-byte header and the facet count of 12. Twelve facets need 84 +
    // 12 * 50 = 684 bytes, far from the 2 GiB of the file.
    const std::string cubeHeader = meshtest::binaryStl(meshtest::cube()).substr(0, 84);
    const struct {
        const char* name;
        std::string file;
        std::string head;
    } cases[] = {
        {"zeros named stl", "zeros.stl", ""},
        {"a facet count that does not fit the size", "cube.stl", cubeHeader},
        {"noise named STL", "NOISE.STL", noise},
        {"noise named as a thing archive", "noise.zaziv", noise},
        {"zeros named as a thing archive", "zeros.zaziv", ""},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = testsupport::writeSparseFile(dir.filePath(c.file), c.head, kSize);
        // Counting starts once the file is written and covers both attempts below, so the archive
        // reader and the mesh import share one limit of 32 MiB.
        const testsupport::FileReads reads;
        try {
            LibZaziv::Zaziv().read(path);
            ADD_FAILURE() << "read as a thing archive";
        } catch (const LibZaziv::IOError& e) {
            // A file refused by its contents is reported with the same type as one that cannot be
            // opened for reading.
            EXPECT_EQ(e.type, LibZaziv::IOError::kOpenForReadFailed);
        }
        std::shared_ptr<Mesh> mesh;
        ASSERT_NO_THROW(mesh = Mesh::fromFileName(path, "no mesh"));
        expectEmpty(*mesh);
        EXPECT_LT(reads.bytesSince(), kMostRead);
    }
}

// Whatever may be a mesh still goes to the reader, whatever its name.
TEST(MeshImport, FilesThatMayBeMeshesByTheirHeadStillLoad) {
    const std::string ascii = meshtest::asciiStl(meshtest::cube());
    const std::string obj =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 2 3 4\n"
        "f 3 1 4\n";
    // Each image is read twice, from a file under the given name and from memory under the given
    // hint. For the names ending in .zaziv the extension says nothing of the format, so the file
    // import has to find it in the contents.
    const struct {
        const char* name;
        std::string file;
        std::string contents;
        const char* hint;  // of the same image read from memory
        size_t triangles;
    } cases[] = {
        {"binary with a solid header", "solid.stl",
         meshtest::binaryStl(meshtest::cube(), "solid cube"), "stl", 12},
        {"binary named STL", "CUBE.STL", meshtest::binaryStl(meshtest::cube()), "stl", 12},
        {"ASCII after blanks", "blanks.stl", "  \t" + ascii, "stl", 12},
        {"ASCII named as a thing archive", "ascii.zaziv", ascii, "stl", 12},
        {"OBJ named as a thing archive", "shape.zaziv", obj, "obj", 4},
        {"OBJ", "shape.obj", obj, "obj", 4},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.file, c.contents);
        EXPECT_EQ(Mesh::fromFileName(path, "may be")->triangles().size(), c.triangles);
        EXPECT_EQ(Mesh::fromMemory(bytes(c.contents), "may be", c.hint)->triangles().size(),
                  c.triangles);
    }
}

// A half-edge may belong to one face only, and both faces here claim the one from 1 to 2. The
// import then gives each face corners of its own, 2 * 3 = 6 vertices instead of the 4 in the file,
// and keeps both in a single part.
TEST(MeshImport, FacesTheKernelRefusesMakeOneSoup) {
    // The second face runs along the first one's edge 1-2 in the same
    // direction.
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 -1 0.5\nf 1 2 3\nf 1 2 4\n";
    // Capturing has to start before the import and ends with GetCapturedStderr, which returns what
    // was written in between.
    testing::internal::CaptureStderr();
    const std::shared_ptr<Mesh> mesh = Mesh::fromMemory(bytes(obj), "soup", "obj");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the kernel's complaints stay quiet";
    ASSERT_EQ(mesh->getConnectedMeshes().size(), 1u);
    EXPECT_EQ(mesh->getConnectedMeshes()[0].n_faces(), 2u);
    EXPECT_EQ(mesh->getConnectedMeshes()[0].n_vertices(), 6u);
    EXPECT_EQ(mesh->triangles().size(), 2u);
}

TEST(MeshImport, QuadsAreTriangulatedAndPointsAndLinesDropped) {
    const std::string quads =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\nf 1 2 3 4\nf 2 5 6 3\n";
    const std::shared_ptr<Mesh> quadMesh = Mesh::fromMemory(bytes(quads), "quads", "obj");
    EXPECT_EQ(quadMesh->triangles().size(), 4u);
    ASSERT_EQ(quadMesh->getConnectedMeshes().size(), 1u);
    // The quads share the edge from 2 to 3. Joined there, they have 6 vertices; left apart, they
    // would have 8.
    EXPECT_EQ(quadMesh->getConnectedMeshes()[0].n_vertices(), 6u);

    // Vertices that no face uses do not make a mesh, so lines and points alone end as an empty
    // one.
    const std::string lines = "v 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2\nl 2 3\np 1\n";
    expectEmpty(*Mesh::fromMemory(bytes(lines), "lines", "obj"));
}

TEST(MeshImport, TriangleListBuildsPartsAndChecksIndices) {
    std::vector<LibZaziv::Vertex> vertices;
    for (const meshtest::Point& p : meshtest::cube().points) vertices.push_back({p[0], p[1], p[2]});
    std::vector<LibZaziv::IndexedTriangle> triangles;
    for (const meshtest::Face& f : meshtest::cube().faces)
        triangles.push_back({{f[0], f[1], f[2]}});

    std::shared_ptr<Mesh> mesh = Mesh::emptyMesh("list", false);
    // This fills the connected parts only. The triangle list stays empty until readFromMeshes
    // builds it from them, so the order of the calls matters.
    mesh->meshFromTriangleList(vertices, triangles);
    EXPECT_TRUE(mesh->triangles().empty());
    mesh->readFromMeshes("from list");
    mesh = Mesh::moveToMeshCache(mesh);
    EXPECT_EQ(mesh->triangles().size(), 12u);
    EXPECT_TRUE(mesh->isWatertight());

    // Two bodies and a point in no face: two parts without the point, each
    // sound and tagged as the split leaves its parts.
    std::vector<LibZaziv::Vertex> two = vertices;
    std::vector<LibZaziv::IndexedTriangle> twoTriangles = triangles;
    // The cube's points have the indices 0 to 7, so this loose point gets 8 and the tetrahedron
    // starts at 9. That is where the + 9 below comes from, and why the point must be added before
    // the tetrahedron's.
    two.push_back({50, 50, 50});
    for (const meshtest::Face& f : meshtest::tetrahedron().faces) {
        twoTriangles.push_back({{f[0] + 9, f[1] + 9, f[2] + 9}});
    }
    for (const meshtest::Point& p : meshtest::tetrahedron().translated(5, 0, 0).points) {
        two.push_back({p[0], p[1], p[2]});
    }
    std::shared_ptr<Mesh> bodies = Mesh::emptyMesh("bodies", false);
    bodies->meshFromTriangleList(two, twoTriangles);
    ASSERT_EQ(bodies->getConnectedMeshes().size(), 2u);
    EXPECT_EQ(bodies->getConnectedMeshes()[0].n_vertices(), 8u);
    EXPECT_EQ(bodies->getConnectedMeshes()[1].n_vertices(), 4u);
    for (const LibZaziv::IndexedMesh& part : bodies->getConnectedMeshes()) {
        EXPECT_EQ(meshtest::connectivityProblem(part), "");
        EXPECT_TRUE(part.isWatertight());
        for (OpenMesh::FaceHandle f : part.faces()) EXPECT_TRUE(part.status(f).tagged());
    }

    // The cube has 8 vertices, so 8 is the first index out of range.
    triangles.push_back({{0, 1, 8}});
    std::shared_ptr<Mesh> bad = Mesh::emptyMesh("bad", false);
    try {
        bad->meshFromTriangleList(vertices, triangles);
        FAIL() << "no MeshError";
    } catch (const MeshError& e) {
        EXPECT_EQ(e.type, MeshError::kInvalidVertexIndex);
    }
}

// The hint takes the place of a file extension, and the name is only a label. No bytes at all give
// an empty mesh, not an error.
TEST(MeshImport, ArchiveEntryInMemoryLoads) {
    const std::string stl = meshtest::binaryStl(meshtest::tetrahedron());
    const std::shared_ptr<Mesh> mesh = Mesh::fromMemory(bytes(stl), "entry name", "stl");
    EXPECT_EQ(mesh->triangles().size(), 4u);
    EXPECT_EQ(mesh->name(), "entry name");
    expectEmpty(*Mesh::fromMemory({}, "nothing", "stl"));
}

// Overwrites the facet count, the four bytes after the 80-byte header, in a copy of the image. The
// string must hold at least 84 bytes. The number is copied in the machine's byte order, which
// matches STL on little-endian machines.
std::string withCount(std::string stl, uint32_t count) {
    std::memcpy(&stl[80], &count, 4);
    return stl;
}

TEST(MeshImport, BadInputGivesAnEmptyMesh) {
    const std::string cubeStl = meshtest::binaryStl(meshtest::cube());
    std::string nanStl = cubeStl;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first record starts at byte 84 with a normal of 12 bytes, so this is the x of its first
    // corner.
    std::memcpy(&nanStl[84 + 12], &nan, 4);
    const std::string triangleAscii =
        "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex X 1 0\n"
        "endloop\nendfacet\nendsolid t\n";
    // Puts the given text in place of the one capital X, the x of the third corner. 1e39 is a
    // valid number but above the largest float, about 3.4e38.
    auto asciiWith = [&triangleAscii](const std::string& value) {
        std::string s = triangleAscii;
        s.replace(s.find('X'), 1, value);
        return s;
    };
    std::string garbage(3000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 7919) % 251);
    const std::string off = "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    const std::string ply =
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
        "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";

    // The wrapping count is chosen to fit: 85899347 * 50 is 4294967350, which leaves 54 in 32
    // bits, just the number of bytes behind the header. Only a size computed in more bits shows
    // the mismatch. The OBJ naming a material library has a zero byte inside, so its string is
    // given its length of 16.
    const struct {
        const char* name;
        std::string file;
        std::string contents;
    } cases[] = {
        {"empty file", "empty.stl", ""},
        {"truncated binary", "cut.stl", cubeStl.substr(0, cubeStl.size() - 70)},
        {"header only", "header.stl", cubeStl.substr(0, 84)},
        {"count beyond the file", "count.stl", withCount(cubeStl, 1000)},
        {"count beyond the file, solid header", "solidcount.stl",
         withCount(meshtest::binaryStl(meshtest::cube(), "solid x"), 1000)},
        {"count that wraps at 32 bits", "wrap.stl",
         withCount(cubeStl.substr(0, 84) + std::string(54, '\0'), 85899347)},
        {"huge count", "huge.stl", withCount(cubeStl, 0xffffffffu)},
        {"NaN corner, binary", "nan.stl", nanStl},
        {"NaN corner, ASCII", "nan_ascii.stl", asciiWith("nan")},
        {"corner beyond float range", "big.stl", asciiWith("1e39")},
        {"infinite corner", "inf.stl", asciiWith("inf")},
        {"garbage", "garbage.stl", garbage},
        {"OBJ face index 0", "zero.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n"},
        {"OBJ negative index out of range", "negative.obj",
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -4\n"},
        {"OBJ index out of range", "beyond.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n"},
        {"OBJ without vertices", "novertex.obj", "f 1 2 3\n"},
        // The reader's own in-memory path read this image again as its
        // material library and crashed on it.
        {"OBJ naming a material library", "material.obj",
         std::string("o\0a\ng\x03\nmtllib 1\n", 16)},
        {"OFF file", "shape.off", off},
        {"OFF file named stl", "shape_off.stl", off},
        {"PLY file named obj", "shape_ply.obj", ply},
        {"missing file", "", ""},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty name in the table means a file that is not there: the path is made up but
        // nothing is written to it.
        const std::string path =
            c.file.empty() ? dir.filePath("missing.stl") : dir.write(c.file, c.contents);
        std::shared_ptr<Mesh> mesh;
        ASSERT_NO_THROW(mesh = Mesh::fromFileName(path, "bad"));
        expectEmpty(*mesh);
        // A missing file has no contents that could be read from memory.
        if (c.file.empty()) continue;
        // The extension becomes the hint, so contents under a wrong name are also read under a
        // wrong hint, such as the OFF text as stl.
        const std::string hint = c.file.substr(c.file.rfind('.') + 1);
        ASSERT_NO_THROW(mesh = Mesh::fromMemory(bytes(c.contents), "bad", hint));
        expectEmpty(*mesh);
    }
}

// Material libraries are never read: in memory there is no other file, and a
// file's own is not needed for the shape.
TEST(MeshImport, ObjNamingMaterialsLoadsFromMemoryAsFromAFile) {
    const std::string obj =
        "mtllib shape.mtl\nmtllib memory.mtl\nusemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    testsupport::TempDir dir;
    // Neither material library is written to the directory, so the file import has to manage
    // without them as well.
    const std::shared_ptr<Mesh> fromFile = Mesh::fromFileName(dir.write("shape.obj", obj), "file");
    const std::shared_ptr<Mesh> fromMemory = Mesh::fromMemory(bytes(obj), "memory", "obj");
    ASSERT_EQ(fromMemory->triangles().size(), 1u);
    EXPECT_EQ(cornersOf(*fromMemory), cornersOf(*fromFile));
}

TEST(MeshImport, ObjNegativeIndicesCountBackwards) {
    // Counted back from the last vertex read, -3 -2 -1 mean 1 2 3. That order runs
    // counter-clockwise seen from +z, so the normal is +1 in z; the reverse order would give -1.
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n";
    const std::shared_ptr<Mesh> mesh = Mesh::fromMemory(bytes(obj), "relative", "obj");
    ASSERT_EQ(mesh->triangles().size(), 1u);
    EXPECT_EQ(mesh->triangles()[0].normal[2], 1.0f);
}

}  // namespace
