#pragma once

#include <app_support/program_home.h>
#include <app_support/test_meshes.h>

#include "fake_window_host.h"
#include "scene_fixture.h"

#include "core/preferences.h"
#include "model/editor_state.h"
#include "model/scene.h"

#include <brindlex-ui/service/brindlex_qt.h>
#include <viewkit/view_model.h>

#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <QString>
#include <QVector3D>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class SceneNode;

namespace commandtest {

// The parts of one editor window that its commands work on, without the
// window: a home of its own, the service connection (to a stand-in of the
// scenario, or never connected), the editor state and a scene seen through
// an 800 x 600 view model, a fake host, and a plain widget in the window's
// place as the parent of every question, whose file path and modified
// marker follow the editor state as the window's do ("Untitled.zaziv" at
// first).
class CommandsFixture : public ::testing::Test {
protected:
    // A connection that never connects: no printer.
    CommandsFixture();
    // Connected to a stand-in of the scenario, every signal of the handshake
    // handled.
    explicit CommandsFixture(standin::Scenario scenario);
    ~CommandsFixture() override;

    // An STL box file in the test's folder.
    QString boxFile(const std::string& name, QVector3D min = {-10, -10, 0},
                    QVector3D max = {10, 10, 20});
    // Runs the event loop until the host's loader has handed over every
    // file asked for; false when the time ran out first.
    bool waitForLoadedFiles();

    apptest::ProgramHome home;
    std::unique_ptr<testsupport::Standin> standin;
    brindlex::BrindlexQt connection;
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
    FakeWindowHost host{&preferences, connection};
    EditorState state{connection, &preferences, nullptr};
    Vantrell::ViewModel view;
    std::unique_ptr<Scene> scene;
    QWidget window;
    testsupport::TempDir files;

private:
    void setUpParts();
};

using scenetest::partPositions;
using scenetest::translation;

}  // namespace commandtest
