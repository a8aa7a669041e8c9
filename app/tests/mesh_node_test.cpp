/*
 * Checks mesh nodes without drawing them: what a clone shares and copies, the boxes and centre a
 * node derives from its mesh, transform and children, and how layFlat() turns a part onto a face
 * and drops it to z = 0. The tests write straight into the reference that transform() returns and
 * then ask for the boxes again, so results must follow such changes without any notice to the
 * node. Hulls are shared through the mesh, and their count runs on across nodes, so it is compared
 * with an earlier reading.
 */
#include "scene_fixture.h"

#include <model/mesh_hull.h>
#include <model/mesh_node.h>

#include <viewkit/geometry.h>

#include <QQuaternion>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using suite::MeshHull;

namespace {

using scenetest::boxMesh;
using scenetest::near;

QVector3D translationOf(const SceneNode& node) {
    return Vantrell::qvecFromEigen(node.transform().translation);
}

void turn(SceneNode* node, QVector3D axis, float degrees) {
    // Replaces the rotation and does not add to it: a turn after layFlat() discards the rotation
    // that layFlat() left.
    node->transform().rotation =
        Vantrell::qquatToEigen(QQuaternion::fromAxisAndAngle(axis, degrees));
}

TEST(MeshNodeTest, TakesTheMeshNameAndSharesTheMeshWithItsClones) {
    const std::shared_ptr<LibZaziv::Mesh> mesh = boxMesh({0, 0, 0}, {1, 1, 1}, "bracket");
    MeshNode node(mesh, nullptr);
    node.setSelectable(true);
    node.setToolhead(LEFT_TOOLHEAD);
    node.transform().translation = Eigen::Vector3f(5, 0, 0);
    EXPECT_EQ(node.name(), "bracket");
    EXPECT_TRUE(node.hasMesh());
    EXPECT_EQ(node.displayList(), 0u);

    // cloneTree() returns a plain pointer that the caller has to delete.
    const std::unique_ptr<SceneNode> copy(node.cloneTree());
    auto* meshCopy = dynamic_cast<MeshNode*>(copy.get());
    ASSERT_NE(meshCopy, nullptr);
    // Compares pointers, so an equal copy of the mesh would not pass.
    EXPECT_EQ(meshCopy->mesh(), mesh);
    EXPECT_EQ(meshCopy->name(), "bracket");
    EXPECT_EQ(meshCopy->toolhead(), LEFT_TOOLHEAD);
    EXPECT_TRUE(meshCopy->isSelectable());
    EXPECT_EQ(translationOf(*meshCopy), QVector3D(5, 0, 0));
    EXPECT_EQ(meshCopy->displayList(), 0u);
}

TEST(MeshNodeTest, BoundsIncludeTheMeshAndFollowTheTransform) {
    MeshNode node(boxMesh({0, 0, 0}, {10, 20, 30}), nullptr);
    node.transform().translation = Eigen::Vector3f(1, 2, 3);
    // The box includes the node's own transform: the mesh runs from 0 to 10 in x and the
    // translation adds 1, which gives 1 to 11.
    EXPECT_TRUE(near(node.localBounds().min(), {1, 2, 3}));
    EXPECT_TRUE(near(node.localBounds().max(), {11, 22, 33}));
    EXPECT_TRUE(near(node.minimalBounds().max(), {11, 22, 33}));
    EXPECT_TRUE(near(node.center(), {6, 12, 18}));

    // Turned by 45 degrees about z: 10 x 20 becomes 30 / sqrt(2) both ways.
    turn(&node, {0, 0, 1}, 45);
    EXPECT_NEAR(node.minimalBounds().width(), 30.0 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(node.minimalBounds().depth(), 30.0 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(node.minimalBounds().height(), 30.0, 1e-3);

    // The tight box follows every change of the transform.
    node.transform().rotation.setIdentity();
    // Scale applies before translation: 10 * 2 + 1 = 21 in x, while the corner at 0 stays at 1.
    node.transform().scale = Eigen::Vector3f(2, 1, 1);
    EXPECT_TRUE(near(node.minimalBounds().min(), {1, 2, 3}));
    EXPECT_TRUE(near(node.minimalBounds().max(), {21, 22, 33}));
    node.transform().translation.z() = -3;
    EXPECT_TRUE(near(node.minimalBounds().min(), {1, 2, -3}));
}

TEST(MeshNodeTest, AnEmptyMeshHasNoBounds) {
    MeshNode node(LibZaziv::Mesh::emptyMesh("nothing", false), nullptr);
    // The large scale shows that an empty box stays empty and is not blown up into a real one.
    node.transform().scale = Eigen::Vector3f(1000, 1000, 1000);
    EXPECT_TRUE(node.localBounds().isEmpty());
    EXPECT_TRUE(node.minimalBounds().isEmpty());
}

TEST(MeshNodeTest, CentreWithAChildAveragesTheChildAndTheMeshBox) {
    MeshNode node(boxMesh({0, 0, 0}, {2, 2, 2}), nullptr);
    auto* child = new SceneNode("marker");
    child->transform().translation = Eigen::Vector3f(5, 1, 1);
    node.addChild(child);
    node.transform().translation = Eigen::Vector3f(0, 0, 10);
    // The mesh box has its centre at (1, 1, 1) and the child sits at (5, 1, 1). Their mean is (3,
    // 1, 1), and the node's translation lifts z to 11.
    EXPECT_TRUE(near(node.center(), {3, 1, 11}));
}

TEST(MeshNodeTest, LayFlatLeavesACubeOnItsFaceTurnedAsItIsAndDropsIt) {
    MeshNode node(boxMesh({-5, -5, 0}, {5, 5, 10}, "resting"), nullptr);
    turn(&node, {0, 0, 1}, 30);  // a turn about z keeps a face down
    node.transform().translation = Eigen::Vector3f(7, 8, 20);
    const Eigen::Vector4f before = node.transform().rotation.coeffs();

    node.layFlat();
    // Coefficients are compared one by one, so the negated quaternion, though the same rotation,
    // would fail.
    EXPECT_TRUE(node.transform().rotation.coeffs().isApprox(before, 1e-5f));
    EXPECT_NEAR(node.minimalBounds().min().z(), 0.0f, 1e-4f);
    EXPECT_NEAR(node.transform().translation.x(), 7.0f, 1e-4f);
    EXPECT_NEAR(node.transform().translation.y(), 8.0f, 1e-4f);
}

TEST(MeshNodeTest, LayFlatTurnsATiltedCubeBackAboutItsCentre) {
    MeshNode node(boxMesh({-5, -5, -5}, {5, 5, 5}, "tilted"), nullptr);
    node.transform().translation = Eigen::Vector3f(20, 30, 40);
    turn(&node, {1, 0, 0}, 30);
    // The cube is centred on its own origin, so the turn leaves the centre at (20, 30, 40). Lying
    // flat keeps x and y and puts z at half the height, 5.
    const QVector3D centre = node.center();

    node.layFlat();
    // Tilted by 30 degrees the box would be 10 * (cos 30 + sin 30), about 13.7, in depth and
    // height, so 10 shows that the tilt is gone.
    const Vantrell::BoundingBox box = node.minimalBounds();
    // A face is down again: the tight box is the cube's own 10 mm.
    EXPECT_NEAR(box.width(), 10.0, 1e-3);
    EXPECT_NEAR(box.depth(), 10.0, 1e-3);
    EXPECT_NEAR(box.height(), 10.0, 1e-3);
    EXPECT_NEAR(box.min().z(), 0.0f, 1e-4f);
    EXPECT_TRUE(near(node.center(), {centre.x(), centre.y(), 5}));
    EXPECT_TRUE(scenetest::finiteTransform(&node));
}

TEST(MeshNodeTest, TheHullIsComputedOncePerMesh) {
    const std::shared_ptr<LibZaziv::Mesh> mesh = boxMesh({0, 0, 0}, {4, 6, 8}, "hull");
    MeshNode a(mesh, nullptr);
    MeshNode b(mesh, nullptr);
    const int before = MeshHull::computedCount();
    a.layFlat();
    turn(&a, {0, 1, 0}, 10);
    a.layFlat();
    b.layFlat();
    // Three calls on two nodes, with a turn in between, add one hull: it depends on the mesh and
    // not on the transform.
    EXPECT_EQ(MeshHull::computedCount(), before + 1);
    // A cube's hull has its six faces (as one or two triangles each).
    const auto normals = MeshHull::faceNormals(mesh);
    EXPECT_GE(normals->size(), 6u);
    EXPECT_LE(normals->size(), 12u);
}

TEST(MeshNodeTest, LayFlatOfAFlatPartKeepsItFlatAndFinite) {
    // A sheet without thickness has no volume, a case where a division by zero could put NaN into
    // the transform. Upright it is 30 high; lying down its height is 0.
    MeshNode node(boxMesh({0, 0, 0}, {30, 40, 0}, "sheet"), nullptr);
    turn(&node, {0, 1, 0}, 90);  // standing on its edge
    node.layFlat();
    EXPECT_TRUE(scenetest::finiteTransform(&node));
    EXPECT_NEAR(node.minimalBounds().height(), 0.0, 1e-3);
    EXPECT_NEAR(node.minimalBounds().min().z(), 0.0f, 1e-4f);
}

}  // namespace
