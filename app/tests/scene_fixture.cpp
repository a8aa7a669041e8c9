/*
 * Builds the scene that the tests share and gives them short ways to fill and measure it. The
 * constructor sets the view's size and zoom first, then hands pointers to the view and the editor
 * state to the scene. addBox makes a mesh and goes through addPart, which sets the toolhead before
 * the scene gets the node.
 */
#include "scene_fixture.h"

#include <model/mesh_node.h>
#include <model/finite.h>

#include <cmath>

using suite::isFinite;

namespace scenetest {

bool finiteTransform(const SceneNode* node) { return isFinite(node->transform()); }

::testing::AssertionResult near(const QVector3D& actual, const QVector3D& expected,
                                float tolerance) {
    for (int i = 0; i < 3; ++i) {
        // Written as a negated <= so that a NaN on either side fails: a comparison with NaN is
        // false, and a plain > would let it pass.
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "(" << actual.x() << ", " << actual.y() << ", " << actual.z()
                   << ") is not within " << tolerance << " of (" << expected.x() << ", "
                   << expected.y() << ", " << expected.z() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

SceneFixture::SceneFixture() {
    view.resize(800, 600);
    view.setZoom(0.25);
    scene = std::make_unique<Scene>(&view, &state, nullptr);
}

SceneFixture::~SceneFixture() = default;

MeshNode* SceneFixture::addPart(std::shared_ptr<LibZaziv::Mesh> mesh, Toolhead toolhead) {
    auto* node = new MeshNode(std::move(mesh), state.machineSelection());
    node->setToolhead(toolhead);
    EXPECT_TRUE(scene->addNode(node));
    return node;
}

MeshNode* SceneFixture::addBox(QVector3D min, QVector3D max, Toolhead toolhead) {
    return addPart(boxMesh(min, max), toolhead);
}

QPointF SceneFixture::screenPoint(QVector3D world) const {
    return view.worldToScreenFlipped(world);
}

QVector3D translation(const SceneNode* node) {
    const auto& t = node->transform().translation;
    return QVector3D(t.x(), t.y(), t.z());
}

std::vector<QVector3D> partPositions(Scene* scene) {
    std::vector<QVector3D> positions;
    for (SceneNode* node : scene->partsRoot()->children()) positions.push_back(translation(node));
    return positions;
}

}  // namespace scenetest
