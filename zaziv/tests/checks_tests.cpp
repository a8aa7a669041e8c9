/*
 * Checks what a Zaziv reports about the meshes of its instances: whether they are manifold and
 * watertight, which connected parts they have, and where those parts lie once placed. The fixture
 * loads two meshes from STL files it writes itself, one closed and one with a hole, and the tests
 * add instances of them under different constructions. Results are expected per instance, in the
 * order of adding, even when instances share a mesh.
 */
#include <gtest/gtest.h>

#include <zaziv/mesh.h>
#include <zaziv/zaziv.h>

#include <zaziv_support/mesh_test_support.h>

#include <testsupport/temp_dir.h>

using LibZaziv::Construction;
using LibZaziv::Instance;
using LibZaziv::Mesh;
using LibZaziv::Transform;
using LibZaziv::Zaziv;

namespace {

class ThingChecks : public testing::Test {
protected:
    void SetUp() override {
        closed = Mesh::fromFileName(
            dir.write("closed.stl", meshtest::binaryStl(meshtest::cube().translated(0, 0, 70))),
            "closed");
        meshtest::Surface open = meshtest::sphere(5, 6);
        // The face is dropped before the tetrahedron is appended, so the hole is in the sphere and
        // the tetrahedron stays closed.
        open.faces.pop_back();
        open.append(meshtest::tetrahedron().translated(5, 0, 0));
        this->open = Mesh::fromFileName(dir.write("open.stl", meshtest::binaryStl(open)), "open");
        ASSERT_EQ(this->open->getConnectedMeshes().size(), 2u);
    }

    testsupport::TempDir dir;
    std::shared_ptr<Mesh> closed;
    std::shared_ptr<Mesh> open;
};

TEST_F(ThingChecks, EmptyThingPasses) {
    const Zaziv thing;
    EXPECT_TRUE(thing.isManifold());
    EXPECT_TRUE(thing.isWatertight());
    EXPECT_TRUE(thing.getMeshManifoldness().empty());
    EXPECT_TRUE(thing.getIndexedMeshes().empty());
    EXPECT_TRUE(thing.getMapOfConnectedMeshes().empty());
}

TEST_F(ThingChecks, EveryInstanceCounts) {
    Zaziv thing;
    for (int i = 0; i < 3; ++i)
        thing.addInstance(Instance(closed, Transform(), Construction("plastic A")));
    // Three instances share one mesh, yet each gives an entry of its own.
    EXPECT_EQ(thing.getMeshManifoldness(), std::vector<bool>(3, true));
    EXPECT_TRUE(thing.isManifold());
    EXPECT_TRUE(thing.isWatertight());

    thing.addInstance(Instance(open, Transform(), Construction("plastic B")));
    // The missing face leaves border edges with one face each, which is still manifold but no
    // longer watertight.
    EXPECT_TRUE(thing.isManifold());
    EXPECT_FALSE(thing.isWatertight());
    EXPECT_FALSE(open->isWatertight());
    EXPECT_EQ(open->getConnectedMeshesManifoldness(), std::vector<bool>({true, true}));

    const auto all = thing.getIndexedMeshes();
    ASSERT_EQ(all.size(), 4u);
    // Addresses are compared: the lists are the meshes' own parts, not copies.
    EXPECT_EQ(all[0], &closed->getConnectedMeshes());
    EXPECT_EQ(all[3], &open->getConnectedMeshes());
    const auto right = thing.getIndexedMeshesFromConstructionName("plastic B");
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0], &open->getConnectedMeshes());
    // The name must match whole; a common beginning finds nothing.
    EXPECT_TRUE(thing.getIndexedMeshesFromConstructionName("plastic").empty());
}

TEST_F(ThingChecks, MapOfConnectedMeshesPlacesEachInstance) {
    Zaziv thing;
    const Transform lifted(Eigen::Vector3f(0, 0, 10), Eigen::Quaternionf::Identity(),
                           Eigen::Vector3f(1, 1, 1));
    thing.addInstance(Instance(closed, Transform(), Construction("plastic A")));
    thing.addInstance(Instance(open, Transform(), Construction("plastic B")));
    thing.addInstance(Instance(closed, lifted, Construction("plastic A")));

    const auto map = thing.getMapOfConnectedMeshes();
    ASSERT_EQ(map.size(), 2u);
    ASSERT_EQ(map.at("plastic A").size(), 2u);
    ASSERT_EQ(map.at("plastic B").size(), 1u);
    EXPECT_EQ(map.at("plastic B")[0].size(), 2u);
    // Indexed by construction name, then by instance in the order of adding, then by connected
    // part.
    const LibZaziv::IndexedMesh& still = map.at("plastic A")[0][0];
    const LibZaziv::IndexedMesh& moved = map.at("plastic A")[1][0];
    const OpenMesh::VertexHandle v(0);
    EXPECT_EQ(moved.point(v)[2], still.point(v)[2] + 10);
    EXPECT_EQ(still.point(v), closed->getConnectedMeshes()[0].point(v));
}

}  // namespace
