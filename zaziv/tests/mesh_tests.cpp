/*
 * Covers the loading, sharing, naming and geometry queries of meshes. Meshes with equal geometry
 * are shared through a cache that outlasts the single test and goes on counting entries whose mesh
 * is gone. Cached shapes therefore need coordinates of their own in each test, and counts mean
 * something only as a difference between two readings. Meshes built by hand from triangles stay
 * out of the cache until they are moved there.
 */
#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include <zaziv/mesh.h>

#include <zaziv_support/mesh_test_support.h>

#include <testsupport/temp_dir.h>

using LibZaziv::Mesh;
using LibZaziv::Triangle;

namespace {

Triangle triangle(Eigen::Vector3f a, Eigen::Vector3f b, Eigen::Vector3f c) {
    Triangle t;
    const Eigen::Vector3f corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) t.vertices[k] = {corners[k].x(), corners[k].y(), corners[k].z()};
    t.normal[0] = t.normal[1] = t.normal[2] = 0;
    return t;
}

// A mesh of the given triangles, not in the cache.
std::shared_ptr<Mesh> meshOf(const std::vector<Triangle>& triangles,
                             const std::string& name = "m") {
    std::shared_ptr<Mesh> mesh = Mesh::emptyMesh(name, false);
    for (const Triangle& t : triangles) mesh->addTriangle(t);
    // Runs after the last triangle, so that the box covers them all.
    mesh->updateAabb();
    return mesh;
}

// Reads the count back from the printed text; the conversion stops at the first character after
// the digits.
size_t cacheCount() {
    testing::internal::CaptureStderr();
    Mesh::printMeshCacheInfo();
    const std::string text = testing::internal::GetCapturedStderr();
    const std::string prefix = "Mesh cache:\n  Count: ";
    EXPECT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
    EXPECT_EQ(text.back(), '\n');
    return std::stoul(text.substr(prefix.size()));
}

TEST(MeshCache, SameFileGivesTheSameMeshWhileItLives) {
    testsupport::TempDir dir;
    const std::string first = dir.write("a.stl", meshtest::binaryStl(meshtest::sphere(5, 6)));
    const std::string twin = dir.write("b.stl", meshtest::binaryStl(meshtest::sphere(5, 6)));

    std::shared_ptr<Mesh> a = Mesh::fromFileName(first, "first");
    EXPECT_EQ(Mesh::fromFileName(first, "first"), a);
    // Same geometry under another file and name: the first mesh and name.
    const std::shared_ptr<Mesh> b = Mesh::fromFileName(twin, "twin");
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->name(), "first");

    const Mesh* old = a.get();
    a.reset();
    // b still owns the mesh, so the cache must hand out the same object. Only because of b is the
    // raw pointer still good for comparing.
    const std::shared_ptr<Mesh> still = Mesh::fromFileName(first, "first");
    EXPECT_EQ(still.get(), old) << "b kept it alive";
}

TEST(MeshCache, NewMeshAfterTheLastReferenceIsDropped) {
    testsupport::TempDir dir;
    const std::string file =
        dir.write("t.stl", meshtest::binaryStl(meshtest::tetrahedron().translated(7, 1, 3)));
    // The returned pointer is a temporary that dies at the end of this statement. Its expiry shows
    // that the cache holds no owning reference, so the next load has to build a new mesh instead
    // of returning the dead entry.
    std::weak_ptr<Mesh> first = Mesh::fromFileName(file, "t");
    EXPECT_TRUE(first.expired());
    const std::shared_ptr<Mesh> again = Mesh::fromFileName(file, "t");
    EXPECT_EQ(again->triangles().size(), 4u);
}

TEST(MeshCache, NamesTakeTheSmallestFreeSuffix) {
    // A different x for each call keeps the shapes unique; equal ones would come back from the
    // cache as one mesh under its first name.
    auto distinct = [](float x) {
        return meshOf({triangle({x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0})}, "ignored");
    };
    std::vector<std::shared_ptr<Mesh>> parts;
    for (int i = 0; i < 3; ++i) {
        std::shared_ptr<Mesh> mesh = distinct(100.0f + i);
        mesh->setName("part");
        parts.push_back(Mesh::moveToMeshCache(mesh));
    }
    EXPECT_EQ(parts[0]->name(), "part");
    EXPECT_EQ(parts[1]->name(), "part (1)");
    EXPECT_EQ(parts[2]->name(), "part (2)");

    // Frees the plain name while (1) and (2) stay taken, so the next mesh fills the gap instead of
    // getting (3).
    parts[0].reset();
    std::shared_ptr<Mesh> next = distinct(200.0f);
    next->setName("part");
    EXPECT_EQ(next->name(), "part");
    // A mesh not in the cache does not hold its suffix.
    std::shared_ptr<Mesh> other = distinct(300.0f);
    other->setName("part");
    EXPECT_EQ(other->name(), "part");
    // Other base names do not count.
    other->setName("part (1)");
    // parts[1] shows the same text, but there it is the base "part" with suffix 1. Here the whole
    // string is the base, so nothing collides.
    EXPECT_EQ(other->name(), "part (1)");
}

TEST(MeshCache, CountsEntriesOfDroppedMeshes) {
    const size_t before = cacheCount();
    {
        std::shared_ptr<Mesh> a =
            Mesh::moveToMeshCache(meshOf({triangle({500, 0, 0}, {501, 0, 0}, {500, 1, 0})}));
        std::shared_ptr<Mesh> b =
            Mesh::moveToMeshCache(meshOf({triangle({600, 0, 0}, {601, 0, 0}, {600, 1, 0})}));
        EXPECT_NE(a, b);
    }
    EXPECT_EQ(cacheCount(), before + 2);
    // An uncached empty mesh leaves the cache alone.
    Mesh::emptyMesh("x", false);
    EXPECT_EQ(cacheCount(), before + 2);
}

TEST(MeshCache, FactoriesMayRunOnSeveralThreads) {
    std::vector<std::thread> threads;
    // Sized in advance so that each thread writes slots of its own, without a lock or a
    // reallocation: thread 2 puts shape 7 in slot 107. The stored pointers also keep the meshes
    // alive until the comparison, where slots 7, 57, 107 and 157 must hold the same mesh.
    std::vector<std::shared_ptr<Mesh>> results(4 * 50);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &results] {
            for (int i = 0; i < 50; ++i) {
                const float x = 1000.0f + float(i);  // the same 50 shapes on every thread
                std::shared_ptr<Mesh> mesh =
                    meshOf({triangle({x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0})}, "threaded");
                results[size_t(t * 50 + i)] = Mesh::moveToMeshCache(mesh);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < 50; ++i) {
        for (int t = 1; t < 4; ++t) EXPECT_EQ(results[size_t(t * 50 + i)], results[size_t(i)]);
    }
}

TEST(MeshGeometry, EmptyMeshHasTheEmptyBox) {
    const std::shared_ptr<Mesh> mesh = Mesh::emptyMesh("nothing", true);
    EXPECT_EQ(mesh->name(), mesh->name());
    // The empty box is inverted, min above max. Its corners cannot be mapped like ordinary ones,
    // since their span would come out as the whole float range instead of as empty.
    const float big = std::numeric_limits<float>::max();
    EXPECT_EQ(mesh->aabb().min(), Eigen::Vector3f(big, big, big));
    EXPECT_EQ(mesh->aabb().max(), Eigen::Vector3f(-big, -big, -big));
    EXPECT_TRUE(mesh->nonLocalAabb(Eigen::Matrix4f::Identity()).isEmpty());
    EXPECT_TRUE(mesh->isManifold());
    EXPECT_TRUE(mesh->isWatertight());
    float t = 5;
    EXPECT_FALSE(mesh->intersectRay({0, 0, 0}, {1, 0, 0}, &t));
}

TEST(MeshGeometry, NonLocalBoxMapsEveryCorner) {
    const std::shared_ptr<Mesh> mesh = meshOf(
        {triangle({0, 0, 0}, {1, 0, 0}, {0, 2, 0}), triangle({0, 0, 0}, {0, 2, 0}, {0, 0, 3})});
    EXPECT_EQ(mesh->aabb().max(), Eigen::Vector3f(1, 2, 3));
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    m(0, 0) = 2;  // scale x
    m(0, 1) = 1;  // shear x by y
    m.col(3) << 10, 20, 30, 1;
    m(3, 3) = 5;  // w is ignored
    const Eigen::AlignedBox3f box = mesh->nonLocalAabb(m);
    // The corners of the triangles are mapped, not those of the box. x becomes 2x + y + 10, so (1,
    // 0, 0) and (0, 2, 0) both reach 12, while the box corner (1, 2, 0) would give 14. Dividing by
    // w = 5 would shrink every value to a fifth.
    EXPECT_EQ(box.min(), Eigen::Vector3f(10, 20, 30));
    EXPECT_EQ(box.max(), Eigen::Vector3f(12, 22, 33));
}

TEST(MeshGeometry, RayTest) {
    // Two parallel squares' worth of triangles at z = 0 and z = 2.
    const std::shared_ptr<Mesh> mesh = meshOf({triangle({-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}),
                                               triangle({-1, -1, 2}, {1, -1, 2}, {-1, 1, 2})});
    // t is signed and the smallest one wins: from z = 1.5 upwards the planes lie at 0.5 and -1.5,
    // so -1.5 is expected. It counts in lengths of the direction, so a distance of 3 with length 2
    // gives 1.5. A ray that meets the box but no triangle yields -1: (0.9, 0.9) is inside the box
    // yet beyond the slanted edge x + y = 0.
    const struct {
        const char* name;
        Eigen::Vector3f origin, direction;
        bool hit;
        float t;
    } cases[] = {
        {"from above, nearest along the line", {-0.5f, -0.5f, 5}, {0, 0, -1}, true, 3},
        {"between, behind counts", {-0.5f, -0.5f, 1.5f}, {0, 0, 1}, true, -1.5f},
        {"longer direction scales t", {-0.5f, -0.5f, 5}, {0, 0, -2}, true, 1.5f},
        {"inside the box, no triangle", {0.9f, 0.9f, 1}, {0, 0, 1}, false, -1},
        {"parallel to both planes", {-5, -0.5f, 0}, {1, 0, 0}, false, -1},
        {"misses the box", {5, 5, 5}, {0, 0, -1}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float t = 0;
        EXPECT_EQ(mesh->intersectRay(c.origin, c.direction, &t), c.hit);
        // A miss with 0 in the table leaves t unchecked, which is the case for the ray outside the
        // box.
        if (c.hit || c.t != 0) {
            EXPECT_FLOAT_EQ(t, c.t);
        }
    }
}

TEST(MeshGeometry, EqualityComparesCornersInOrder) {
    const Triangle a = triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const Triangle b = triangle({0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    const Triangle negativeZero = triangle({-0.0f, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Triangle withNan = triangle({nan, 0, 0}, {1, 0, 0}, {0, 1, 0});
    Triangle otherNormal = a;
    otherNormal.normal[2] = 1;

    // Names and stored normals play no part; the order and number of triangles do. Corners compare
    // as floats, not as bytes: -0 equals 0, and NaN makes a mesh differ even from itself, which
    // rules out a shortcut for equal addresses.
    EXPECT_TRUE(*meshOf({a, b}, "x") == *meshOf({a, b}, "y"));
    EXPECT_FALSE(*meshOf({a, b}) == *meshOf({b, a}));
    EXPECT_FALSE(*meshOf({a, b}) == *meshOf({a}));
    EXPECT_TRUE(*meshOf({a}) == *meshOf({negativeZero}));
    EXPECT_TRUE(*meshOf({a}) == *meshOf({otherNormal}));
    const std::shared_ptr<Mesh> nanMesh = meshOf({withNan});
    EXPECT_FALSE(*nanMesh == *nanMesh);
}

TEST(MeshGeometry, CopiesStayOutOfTheCache) {
    testsupport::TempDir dir;
    const std::shared_ptr<Mesh> cubeMesh = Mesh::fromFileName(
        dir.write("c.stl", meshtest::binaryStl(meshtest::cube().translated(40, 0, 0))), "box");
    // Read after loading, so that the cube's own entry is included and only the copy or its split
    // could change the count.
    const size_t before = cacheCount();
    const Mesh copy(*cubeMesh);
    EXPECT_TRUE(copy == *cubeMesh);
    EXPECT_EQ(copy.name(), "box");
    EXPECT_EQ(copy.getConnectedMeshes().size(), 1u);
    EXPECT_EQ(cacheCount(), before);
}

TEST(MeshGeometry, PlacedPartsMoveTheirPointsButKeepTheirNormals) {
    testsupport::TempDir dir;
    const std::shared_ptr<Mesh> mesh = Mesh::fromFileName(
        dir.write("p.stl", meshtest::binaryStl(meshtest::cube().translated(0, 60, 0))), "p");
    const LibZaziv::Transform placement(
        Eigen::Vector3f(1, 2, 3),
        Eigen::Quaternionf(Eigen::AngleAxisf(float(M_PI / 2), Eigen::Vector3f::UnitZ())),
        Eigen::Vector3f(2, 2, 2));
    // Three empty meshes go in and one part comes out: the list is replaced, not appended to as in
    // separateIntoConnectedComponents.
    std::vector<LibZaziv::IndexedMesh> placed(3);
    mesh->getTransformIndexedMeshes(placement, placed);
    ASSERT_EQ(placed.size(), 1u);
    const LibZaziv::IndexedMesh& source = mesh->getConnectedMeshes()[0];
    const Eigen::Affine3f affine = placement.asAffine3f();
    for (OpenMesh::VertexHandle v : source.vertices()) {
        const auto& p = source.point(v);
        const Eigen::Vector3f expected =
            affine * Eigen::Vector3f(float(p[0]), float(p[1]), float(p[2]));
        // The same handle serves both meshes, so placing must keep the vertex numbers.
        const auto& q = placed[0].point(v);
        EXPECT_NEAR(q[0], expected.x(), 1e-4);
        EXPECT_NEAR(q[1], expected.y(), 1e-4);
        EXPECT_NEAR(q[2], expected.z(), 1e-4);
    }
    // The quarter turn would change the normals of the cube's side faces, so exact equality means
    // that placed parts carry normals in the unplaced orientation.
    for (OpenMesh::FaceHandle f : source.faces()) EXPECT_EQ(placed[0].normal(f), source.normal(f));
}

}  // namespace
