/*
 * Exercises the building, checking and splitting of indexed triangle meshes. Shapes start as plain
 * point and face lists and become meshes either face by face or in one pass; both results must
 * agree for the same input. Splitting moves faces out of the source mesh, so its state and face
 * set are read before the split. Faces are compared by corner coordinates rather than by number,
 * which requires distinct points. Connectivity is checked after builds and splits, with an empty
 * string as the expected result.
 */
#include <algorithm>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include <zaziv/indexed_mesh.h>

#include <zaziv_support/mesh_test_support.h>

#include "indexed_mesh_build.h"

using LibZaziv::IndexedMesh;
using meshtest::Surface;

namespace {

// Flattens the faces to three indices each: {0, 1, 2} and {2, 1, 3} become 0 1 2 2 1 3. Points
// keep their order, loose ones included, so the indices stay valid.
LibZaziv::build::TriangleList listOf(const Surface& s) {
    LibZaziv::build::TriangleList list;
    for (const meshtest::Point& p : s.points) list.points.emplace_back(p[0], p[1], p[2]);
    for (const meshtest::Face& f : s.faces)
        list.corners.insert(list.corners.end(), f.begin(), f.end());
    return list;
}

// Adds the faces one by one, as the kernel takes them.
IndexedMesh faceByFace(const Surface& s) {
    IndexedMesh mesh;
    mesh.request_face_normals();
    EXPECT_TRUE(LibZaziv::build::buildFaceByFace(listOf(s), mesh));
    return mesh;
}

// Makes distinct points, because x is the index itself: point 4 is (4, 2, 1), since 16 % 7 = 2 and
// 4 % 3 = 1. Points that no face uses become loose vertices.
Surface triangles(std::vector<meshtest::Face> faces, size_t pointCount) {
    Surface s;
    for (size_t i = 0; i < pointCount; ++i)
        s.points.push_back({float(i), float(i * i % 7), float(i % 3)});
    s.faces = std::move(faces);
    return s;
}

// Describes a mesh by geometry alone, independent of vertex numbers, face order and starting
// corner. A face with x values 2, 1, 5 is stored as 1, 5, 2, while its mirror image 5, 1, 2
// becomes 1, 2, 5 and stays different. The multiset keeps count of identical faces. Comparison is
// exact, so coordinates must pass through unaltered.
std::multiset<std::vector<double>> faceCorners(const IndexedMesh& mesh) {
    std::multiset<std::vector<double>> result;
    for (OpenMesh::FaceHandle f : mesh.faces()) {
        std::vector<std::array<double, 3>> corners;
        for (OpenMesh::VertexHandle v : mesh.fv_range(f)) {
            const IndexedMesh::Point& p = mesh.point(v);
            corners.push_back({p[0], p[1], p[2]});
        }
        // Start at the smallest corner; keep the orientation.
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()),
                    corners.end());
        std::vector<double> flat;
        for (const auto& c : corners) flat.insert(flat.end(), c.begin(), c.end());
        result.insert(flat);
    }
    return result;
}

TEST(IndexedMeshChecks, ManifoldWatertightAndParts) {
    // The two faces touch only at corner 0. Parts are joined through shared edges, not shared
    // corners, so this mesh gives two parts.
    const Surface bowTieBase = triangles({{0, 1, 2}, {0, 3, 4}}, 5);
    Surface twoCubes = meshtest::cube();
    twoCubes.append(meshtest::cube().translated(3, 0, 0));
    struct Case {
        const char* name;
        Surface surface;
        bool manifold;
        bool watertight;
        size_t parts;
    } cases[] = {
        {"closed cube", meshtest::cube(), true, true, 1},
        {"one triangle", triangles({{0, 1, 2}}, 3), true, false, 1},
        {"two cubes", twoCubes, true, true, 2},
        {"triangles sharing an edge", triangles({{0, 1, 2}, {2, 1, 3}}, 4), true, false, 1},
        {"triangles sharing a corner", bowTieBase, false, false, 2},
        {"closed sphere", meshtest::sphere(6, 8), true, true, 1},
        {"two faces back to back", triangles({{0, 1, 2}, {2, 1, 0}}, 3), false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both checks must run before the split, which leaves the source without faces. The
        // back-to-back case shows that they are independent: all three edges have two faces, so
        // the mesh is watertight, yet it does not count as manifold.
        IndexedMesh mesh = faceByFace(c.surface);
        EXPECT_EQ(mesh.isManifold(), c.manifold);
        EXPECT_EQ(mesh.isWatertight(), c.watertight);
        std::vector<IndexedMesh> parts;
        mesh.separateIntoConnectedComponents(parts);
        ASSERT_EQ(parts.size(), c.parts);
        EXPECT_EQ(mesh.n_faces(), 0u);
        size_t faces = 0;
        for (const IndexedMesh& part : parts) {
            EXPECT_EQ(meshtest::connectivityProblem(part), "");
            faces += part.n_faces();
            if (c.manifold) {
                EXPECT_TRUE(part.isManifold());
            }
            if (c.watertight) {
                EXPECT_TRUE(part.isWatertight());
            }
        }
        EXPECT_EQ(faces, c.surface.faces.size());
    }
}

TEST(IndexedMeshChecks, EmptyMeshPassesBothChecks) {
    IndexedMesh mesh;
    EXPECT_TRUE(mesh.isManifold());
    EXPECT_TRUE(mesh.isWatertight());
    std::vector<IndexedMesh> parts;
    mesh.separateIntoConnectedComponents(parts);
    EXPECT_TRUE(parts.empty());
}

TEST(IndexedMeshSplit, AppendsAfterExistingPartsAndKeepsLooseVertices) {
    Surface s = meshtest::tetrahedron();
    s.append(meshtest::cube().translated(5, 0, 0));
    s.points.push_back({9, 9, 9});  // in no face
    IndexedMesh mesh = faceByFace(s);
    mesh.update_normals();

    // Starts with one empty part to show that results are appended: the tetrahedron lands at index
    // 1 and the cube at 2, in the order of their faces.
    std::vector<IndexedMesh> parts(1);
    mesh.separateIntoConnectedComponents(parts);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].n_faces(), 0u);
    EXPECT_EQ(parts[1].n_faces(), 4u);
    EXPECT_EQ(parts[1].n_vertices(), 4u);
    EXPECT_EQ(parts[2].n_faces(), 12u);
    EXPECT_EQ(parts[2].n_vertices(), 8u);
    EXPECT_EQ(mesh.n_faces(), 0u);
    // Of the 13 vertices, 4 and 8 leave with the parts. The loose one, listed last, is now found
    // at index 0, so older vertex handles no longer hold.
    ASSERT_EQ(mesh.n_vertices(), 1u);
    EXPECT_EQ(mesh.point(OpenMesh::VertexHandle(0)), IndexedMesh::Point(9, 9, 9));

    // Parts keep the face normals and come out tagged.
    for (OpenMesh::FaceHandle f : parts[2].faces()) {
        EXPECT_TRUE(parts[2].status(f).tagged());
        EXPECT_NEAR(OpenMesh::norm(parts[2].normal(f)), 1.0, 1e-9);
    }
    // Splitting an already split part finds nothing new.
    std::vector<IndexedMesh> again;
    // The tag on a part's faces marks them as already taken, so a second split skips them and
    // leaves the part whole. To split a part again, clear the tags first, as the random test does
    // on its copies.
    parts[1].separateIntoConnectedComponents(again);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(parts[1].n_faces(), 4u);
}

// Corners shared by several parts, and by two fans of one part: the boundary
// links around such a corner must be rebuilt within each part.
TEST(IndexedMeshSplit, CornersSharedBetweenPartsStaySound) {
    // Faces A, C, G, F, B form one part that meets itself only at corner 0;
    // H is a second part touching corner 0 as well; K touches corner 4.
    const Surface s = triangles(
        {{0, 1, 2}, {2, 1, 5}, {5, 1, 4}, {5, 4, 3}, {0, 3, 4}, {0, 6, 7}, {4, 8, 9}}, 10);
    // Shared edges chain A-C (1, 2), C-G (1, 5), G-F (4, 5) and F-B (3, 4). A and B also meet at
    // corner 0 but share no edge there, so two fans of the same part end at that corner.
    IndexedMesh mesh = faceByFace(s);
    EXPECT_EQ(meshtest::connectivityProblem(mesh), "");
    EXPECT_FALSE(mesh.isManifold());
    std::vector<IndexedMesh> parts;
    mesh.separateIntoConnectedComponents(parts);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].n_faces(), 5u);
    EXPECT_EQ(parts[1].n_faces(), 1u);
    EXPECT_EQ(parts[2].n_faces(), 1u);
    for (const IndexedMesh& part : parts) EXPECT_EQ(meshtest::connectivityProblem(part), "");
    EXPECT_FALSE(parts[0].isManifold());
    EXPECT_TRUE(parts[1].isManifold());
}

TEST(IndexedMeshSplit, RandomTrianglesOverFewCorners) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        Surface s = triangles({}, 30);
        IndexedMesh mesh;
        for (size_t i = 0; i < s.points.size(); ++i)
            mesh.add_vertex(IndexedMesh::Point(s.points[i][0], s.points[i][1], s.points[i][2]));
        std::uniform_int_distribution<int> corner(0, 29);
        for (int i = 0; i < 60; ++i) {
            const int a = corner(random), b = corner(random), c = corner(random);
            if (a == b || b == c || a == c) continue;
            // The returned handle is ignored, as a random face may not fit the mesh. The set to
            // compare with is read from the mesh afterwards, so a refused face does not upset it.
            mesh.add_face(OpenMesh::VertexHandle(a), OpenMesh::VertexHandle(b),
                          OpenMesh::VertexHandle(c));
        }
        ASSERT_EQ(meshtest::connectivityProblem(mesh), "");
        const auto before = faceCorners(mesh);
        std::vector<IndexedMesh> parts;
        mesh.separateIntoConnectedComponents(parts);
        std::multiset<std::vector<double>> after;
        for (const IndexedMesh& part : parts) {
            ASSERT_EQ(meshtest::connectivityProblem(part), "") << "round " << round;
            const auto corners = faceCorners(part);
            after.insert(corners.begin(), corners.end());
            // A part is one piece: splitting a fresh copy of it gives one part.
            IndexedMesh copy = part;
            // The tags came along with the copy; left set, they would make the split find nothing.
            for (OpenMesh::FaceHandle f : copy.faces()) copy.status(f).set_tagged(false);
            std::vector<IndexedMesh> pieces;
            copy.separateIntoConnectedComponents(pieces);
            EXPECT_EQ(pieces.size(), 1u);
        }
        EXPECT_EQ(before, after);
    }
}

TEST(IndexedMeshBuild, OneLinearPassMatchesFaceByFace) {
    Surface openSphere = meshtest::sphere(8, 10);
    openSphere.faces.erase(openSphere.faces.begin() + 20, openSphere.faces.begin() + 27);
    Surface mixed = meshtest::tetrahedra(5);
    mixed.append(openSphere.translated(20, 0, 0));
    mixed.points.push_back({50, 50, 50});  // loose

    std::mt19937 random(11);
    for (const Surface& base : {meshtest::sphere(7, 9), openSphere, mixed}) {
        for (int shuffle = 0; shuffle < 5; ++shuffle) {
            Surface s = base;
            // Round 0 keeps the given order. Shuffled faces can meet at a corner before the faces
            // between them arrive, yet the geometry must come out the same.
            if (shuffle > 0) std::shuffle(s.faces.begin(), s.faces.end(), random);
            IndexedMesh fast;
            ASSERT_TRUE(LibZaziv::build::buildOrientedSurface(listOf(s), fast));
            const IndexedMesh slow = faceByFace(s);
            EXPECT_EQ(meshtest::connectivityProblem(fast), "");
            EXPECT_EQ(fast.n_vertices(), slow.n_vertices());
            EXPECT_EQ(fast.n_edges(), slow.n_edges());
            EXPECT_EQ(fast.n_faces(), slow.n_faces());
            EXPECT_EQ(faceCorners(fast), faceCorners(slow));
            EXPECT_EQ(fast.isManifold(), slow.isManifold());
            EXPECT_EQ(fast.isWatertight(), slow.isWatertight());
            // Faces keep their first corner.
            OpenMesh::VertexHandle first = *fast.fv_range(OpenMesh::FaceHandle(0)).begin();
            // Holds only if vertices keep their input numbers and face 0 is the first listed face,
            // so the pass may reorder neither.
            EXPECT_EQ(uint32_t(first.idx()), s.faces[0][0]);
        }
    }
}

TEST(IndexedMeshBuild, OneLinearPassDeclinesWhatItCannotLayOut) {
    const struct {
        const char* name;
        Surface surface;
    } cases[] = {
        {"edge used twice in one direction", triangles({{0, 1, 2}, {0, 1, 3}}, 4)},
        {"edge with three faces", triangles({{0, 1, 2}, {1, 0, 3}, {1, 0, 4}}, 5)},
        {"corner with two fans", triangles({{0, 1, 2}, {0, 3, 4}}, 5)},
        {"repeated corner", triangles({{0, 1, 1}}, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndexedMesh mesh;
        EXPECT_FALSE(LibZaziv::build::buildOrientedSurface(listOf(c.surface), mesh));
        // A refusal must leave no points behind, so the same mesh can still go to another build.
        EXPECT_EQ(mesh.n_vertices(), 0u);
    }
}

TEST(IndexedMeshBuild, RefusedFaceTurnsTheWholeListIntoOneSoup) {
    // The second face runs along the first one's edge in the same direction.
    const Surface s = triangles({{0, 1, 2}, {0, 1, 3}, {3, 4, 5}}, 6);
    std::vector<IndexedMesh> parts;
    LibZaziv::build::appendParts(listOf(s), parts);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].n_faces(), 3u);
    // Each of the three faces has corners of its own, giving 9 vertices instead of the 6 listed
    // points, even for the third face, whose edges are all fine.
    EXPECT_EQ(parts[0].n_vertices(), 9u);
    EXPECT_TRUE(parts[0].has_face_normals());
}

}  // namespace
