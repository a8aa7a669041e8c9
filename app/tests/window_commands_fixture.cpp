/*
 * Builds the shared parts behind the command tests: both constructors run setUpParts, which
 * creates the scene on the view and state and ties the window's file path and modified marker to
 * the state's signals. The scenario constructor connects only after that, so the handshake reaches
 * parts already wired.
 */
#include "window_commands_fixture.h"

#include "printer_fixtures.h"

#include "model/file_loader.h"
#include "model/scene_node.h"

#include <testsupport/qt/wait.h>

namespace commandtest {

CommandsFixture::CommandsFixture() { setUpParts(); }

CommandsFixture::CommandsFixture(standin::Scenario scenario)
    : standin(std::make_unique<testsupport::Standin>(std::move(scenario))) {
    setUpParts();
    printertest::connectAndSettle(connection, *standin);
}

CommandsFixture::~CommandsFixture() = default;

void CommandsFixture::setUpParts() {
    view.resize(800, 600);
    view.setZoom(0.25);
    scene = std::make_unique<Scene>(&view, &state, nullptr);
    window.setWindowFilePath(QStringLiteral("Untitled.zaziv"));
    QObject::connect(&state, &EditorState::documentLocationChanged, &window,
                     &QWidget::setWindowFilePath);
    QObject::connect(&state, &EditorState::modifyStateChanged, &window,
                     &QWidget::setWindowModified);
    // qOverload<> picks the recordModified that takes no arguments, so an edit of the selection's
    // contents reaches the state directly.
    QObject::connect(scene.get(), &Scene::selectionContentsEdited, &state,
                     qOverload<>(&EditorState::recordModified));
}

QString CommandsFixture::boxFile(const std::string& name, QVector3D min, QVector3D max) {
    return QString::fromStdString(files.write(name, scenetest::boxStl(min, max)));
}

bool CommandsFixture::waitForLoadedFiles() {
    return testsupport::qt::waitUntil(
        [this] { return host.fileLoader()->pendingPaths().isEmpty(); });
}

}  // namespace commandtest
