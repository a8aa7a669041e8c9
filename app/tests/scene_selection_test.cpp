/*
 * Exercises the edits that a selection of parts offers: moving, turning, scaling, resizing,
 * resetting and changing toolheads. Each test adds boxes, selects them through the scene and works
 * on a SceneSelection built from the scene's current state. The fixture writes down the scene's
 * signals in order, so a test sees both the new transforms and whether the edit was announced.
 * Selecting emits signals too, so select clears the record before handing the selection over.
 */
#include "scene_fixture.h"

#include <model/mesh_node.h>

#include <viewkit/geometry.h>

#include <QQuaternion>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using scenetest::near;

// Puts width, depth and height into x, y and z as floats, so that near can compare sizes.
QVector3D sizeOf(const Vantrell::BoundingBox& box) {
    return QVector3D(float(box.width()), float(box.depth()), float(box.height()));
}

class SceneSelectionTest : public scenetest::SceneFixture {
protected:
    SceneSelectionTest() {
        QObject::connect(scene.get(), &Scene::selectionContentsEdited,
                         [this] { seen.push_back("edited"); });
        QObject::connect(scene.get(), &Scene::updated, [this] { seen.push_back("updated"); });
    }

    // A fresh selection of exactly these nodes; forgets the signals so far.
    SceneSelection select(QList<SceneNode*> nodes) {
        // The order matters: the selection is read from the scene after the nodes are selected,
        // and the record is cleared after that call's own signals.
        scene->selectNodes(nodes);
        seen.clear();
        return SceneSelection(scene.get());
    }

    std::vector<std::string> seen;
};

// What one applied edit leaves in the record: the edit first, then the redraw.
const std::vector<std::string> kEdited{"edited", "updated"};

TEST_F(SceneSelectionTest, HoldsOnlyTheTopmostSelectedNodes) {
    SceneNode* parent = addBox({0, 0, 0}, {1, 1, 1});
    auto* child = new MeshNode(scenetest::boxMesh({0, 0, 0}, {1, 1, 1}), nullptr);
    // Without this the child would be passed over when its parent is selected, and the test would
    // not show that a selected child is left out.
    child->setSelectable(true);
    parent->addChild(child);
    SceneNode* other = addBox({5, 0, 0}, {6, 1, 1});
    parent->setSelected(true);
    EXPECT_TRUE(child->isSelected());

    const SceneSelection selection(scene.get());
    // The child is selected but already follows its parent's transform; holding both would apply
    // each edit to it twice.
    EXPECT_EQ(selection.nodes(), QSet<SceneNode*>({parent}));
    EXPECT_FALSE(selection.contains(other));
    EXPECT_TRUE(SceneSelection().isEmpty());
}

TEST_F(SceneSelectionTest, MovesEveryNodeAndIgnoresAZeroOrEndlessMove) {
    SceneNode* a = addBox({0, 0, 0}, {1, 1, 1});
    SceneNode* b = addBox({5, 0, 0}, {6, 1, 1});
    SceneSelection selection = select({a, b});

    // A zero move and moves with an infinite or NaN component are dropped before anything is
    // signalled; one such number would spoil the translation for good.
    selection.moveBy(QVector3D(0, 0, 0));
    selection.moveBy(QVector3D(qInf(), 0, 0));
    selection.moveBy(QVector3D(qQNaN(), 0, 0));
    EXPECT_TRUE(seen.empty());

    selection.moveBy(QVector3D(1, 0, 0));
    EXPECT_EQ(seen, kEdited);
    EXPECT_EQ(a->transform().translation, Eigen::Vector3f(1, 0, 0));
    EXPECT_EQ(b->transform().translation, Eigen::Vector3f(1, 0, 0));

    // Moves the common centre to the point, not each part: the boxes now span x = 1 to 7, so the
    // shared shift in x is -4.
    selection.moveTo(QVector3D(0, 0, 0));
    EXPECT_TRUE(near(selection.center(), {0, 0, 0}));
}

TEST_F(SceneSelectionTest, TurnsAboutTheCentreOfTheCommonBox) {
    // Two parts along x; their common box is centred at x = 0.
    SceneNode* west = addBox({-55, -5, 0}, {-45, 5, 10});
    SceneNode* east = addBox({45, -5, 0}, {55, 5, 10});
    SceneSelection selection = select({west, east});
    // The common box is centred at (0, 0, 5), so the axis runs upright through x = y = 0 and both
    // centres keep their height of 5.
    selection.rotateBy(QVector3D(0, 0, 90));
    EXPECT_EQ(seen, kEdited);
    // 50 mm towards -x becomes 50 mm towards -y.
    EXPECT_TRUE(near(west->center(), {0, -50, 5}));
    EXPECT_TRUE(near(east->center(), {0, 50, 5}));
}

TEST_F(SceneSelectionTest, RotateAlwaysStartsFromTheSavedTransforms) {
    SceneNode* part = addBox({10, 0, 0}, {20, 10, 10});
    SceneSelection selection = select({part});
    const QQuaternion q = QQuaternion::fromAxisAndAngle(0, 0, 1, 40);
    selection.rotate(q);
    const LibZaziv::Transform once = part->transform();
    // Turning by 40 degrees again gives 40 and not 80, since each call starts from the transforms
    // saved with the selection. A drag can thus pass its total angle each time without piling up
    // rounding errors.
    selection.rotate(q);
    EXPECT_TRUE(part->transform().translation.isApprox(once.translation, 1e-5f));
    EXPECT_TRUE(part->transform().rotation.isApprox(once.rotation, 1e-6f));
    selection.restoreTransforms();
    EXPECT_TRUE(part->transform().rotation.isApprox(Eigen::Quaternionf::Identity()));
}

TEST_F(SceneSelectionTest, ScalingKeepsTheBottomWhenAsked) {
    SceneNode* part = addBox({0, 0, 0}, {10, 10, 10});
    SceneSelection selection = select({part});
    // Factors of one change nothing and so send no signal.
    selection.scale(QVector3D(1, 1, 1), true);
    EXPECT_TRUE(seen.empty());

    // The box grows from 10 to 20 mm with its bottom held at z = 0, which puts its centre at z =
    // 10 for the next step.
    selection.scale(QVector3D(2, 2, 2), true);
    EXPECT_TRUE(near(sizeOf(part->minimalBounds()), {20, 20, 20}));
    EXPECT_NEAR(part->minimalBounds().min().z(), 0.0f, 1e-4f);

    selection.scale(QVector3D(0.5f, 0.5f, 0.5f), false);
    // About the centre (z = 10): the bottom rises by half the lost height.
    EXPECT_NEAR(part->minimalBounds().min().z(), 5.0f, 1e-4f);
}

TEST_F(SceneSelectionTest, FactorsThatAreNotFinitePositiveNumbersAreNotApplied) {
    SceneNode* part = addBox({0, 0, 0}, {10, 10, 10});
    SceneSelection selection = select({part});
    const LibZaziv::Transform before = part->transform();
    for (const QVector3D& factors : {QVector3D(0, 1, 1), QVector3D(-1, -1, -1),
                                     QVector3D(qInf(), 1, 1), QVector3D(1, qQNaN(), 1)}) {
        // Both ways of scaling must refuse zero, negative, infinite and NaN factors. The checks
        // below compare exactly, since a refused call leaves the transform as it was.
        selection.scale(factors, true);
        selection.scaleAbout(factors, QVector3D(1, 2, 3));
    }
    EXPECT_EQ(part->transform().scale, before.scale);
    EXPECT_EQ(part->transform().translation, before.translation);
    EXPECT_TRUE(seen.empty());
}

TEST_F(SceneSelectionTest, SetDimensionsDividesTheSizeByTheExtents) {
    SceneNode* part = addBox({0, 0, 0}, {25, 10, 5});
    SceneSelection selection = select({part});
    // The factors are 50 / 25 = 2, 50 / 10 = 5 and 50 / 5 = 10.
    selection.setDimensions(QVector3D(50, 50, 50), false);
    EXPECT_TRUE(near(Vantrell::qvecFromEigen(part->transform().scale), {2, 5, 10}, 1e-5f));
    EXPECT_TRUE(near(sizeOf(part->minimalBounds()), {50, 50, 50}));
}

TEST_F(SceneSelectionTest, SetDimensionsOfAFlatPartKeepsItsFlatAxis) {
    SceneNode* sheet = addBox({0, 0, 0}, {30, 40, 0});
    SceneSelection selection = select({sheet});
    // The sheet has no height, so 20 / 0 would be infinite. That axis keeps its factor of 1, while
    // the others get 60 / 30 = 2 and 80 / 40 = 2.
    selection.setDimensions(QVector3D(60, 80, 20), true);
    EXPECT_TRUE(near(Vantrell::qvecFromEigen(sheet->transform().scale), {2, 2, 1}, 1e-5f));
    EXPECT_TRUE(scenetest::finiteTransform(sheet));
    EXPECT_EQ(sheet->minimalBounds().height(), 0.0);
}

TEST_F(SceneSelectionTest, ResetsPutPositionRotationAndScaleBack) {
    SceneNode* part = addBox({-5, -5, -5}, {5, 5, 5});
    part->transform().translation = Eigen::Vector3f(10, 20, 30);
    SceneSelection selection = select({part});
    selection.rotateBy(QVector3D(30, 0, 0));
    const QVector3D centre = part->center();

    // The box is centred on its own origin, but turned in place all the same: the centre must stay
    // where it was before the reset.
    selection.resetRotation();
    EXPECT_TRUE(part->transform().rotation.isApprox(Eigen::Quaternionf::Identity(), 1e-6f));
    EXPECT_TRUE(near(part->center(), centre));

    // Written straight to the node, which sends no signal, so this line adds nothing to the
    // record.
    part->transform().scale = Eigen::Vector3f(2, 3, 4);
    selection.resetScale();
    EXPECT_TRUE(part->transform().scale.isOnes());
    selection.resetPosition();
    EXPECT_TRUE(part->transform().translation.isZero());
    // Four edits were made, rotateBy and the three resets, and each left one pair.
    EXPECT_EQ(seen, (std::vector<std::string>{"edited", "updated", "edited", "updated", "edited",
                                              "updated", "edited", "updated"}));
}

TEST_F(SceneSelectionTest, ToolheadsChangeWithoutASignal) {
    SceneNode* a = addBox({0, 0, 0}, {1, 1, 1});
    SceneSelection selection = select({a});
    selection.setToolheads(LEFT_TOOLHEAD);
    EXPECT_EQ(a->toolhead(), LEFT_TOOLHEAD);
    EXPECT_TRUE(seen.empty());
}

}  // namespace
