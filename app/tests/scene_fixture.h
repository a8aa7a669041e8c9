#pragma once

#include <app_support/program_home.h>
#include <app_support/test_meshes.h>

#include <core/preferences.h>
#include <model/editor_state.h>
#include <model/scene.h>

#include <brindlex-ui/service/brindlex_qt.h>
#include <viewkit/view_model.h>
#include <zaziv/mesh.h>

#include <QString>
#include <QVector3D>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class MeshNode;

namespace scenetest {

// Every number of the transform is finite.
bool finiteTransform(const SceneNode* node);

// The two numbers within the tolerance, per axis.
::testing::AssertionResult near(const QVector3D& actual, const QVector3D& expected,
                                float tolerance = 1e-3f);

// A part's translation.
QVector3D translation(const SceneNode* node);
// The translations of the parts under the parts root, in order.
std::vector<QVector3D> partPositions(Scene* scene);

// The editor of one window without its view: a home of its own, a service
// connection that never connects (no printer: the default build volume
// (-142.5, -74, 0) to (142.5, 74, 150)), the editor state and a scene seen by
// a camera that looks along -y at the origin through an 800 x 600 view.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture();
    ~SceneFixture() override;

    // A selectable mesh node on the mesh, added under the parts root.
    MeshNode* addPart(std::shared_ptr<LibZaziv::Mesh> mesh, Toolhead toolhead = RIGHT_TOOLHEAD);
    MeshNode* addBox(QVector3D min, QVector3D max, Toolhead toolhead = RIGHT_TOOLHEAD);
    // The screen point (y down) where the world point is seen.
    QPointF screenPoint(QVector3D world) const;

    apptest::ProgramHome home;
    brindlex::BrindlexQt connection;
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
    EditorState state{connection, &preferences, nullptr};
    Vantrell::ViewModel view;
    std::unique_ptr<Scene> scene;
};

}  // namespace scenetest
