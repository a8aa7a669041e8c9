// The clipboard commands of an editor window, without the window: cut,
// copy, paste and duplicate on a scene and its editor state, with the paste
// buffer of a fake host.
#include "window/clipboard_commands.h"
#include "window_commands_fixture.h"

#include "model/scene_node.h"

#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using suite::ClipboardCommands;

namespace {

using commandtest::CommandsFixture;
using commandtest::FakeWindowHost;
using commandtest::partPositions;
using commandtest::translation;

// One window's clipboard, wired to the host as the window wires it: what is
// copied goes into the host's buffer, and every new buffer resets the step
// of the pastes.
struct WiredClipboard {
    WiredClipboard(Scene* scene, EditorState* state, FakeWindowHost* host)
        : commands(scene, state, host) {
        QObject::connect(&commands, &ClipboardCommands::copied, host,
                         [host](SceneSelection selection) { host->setPasteBuffer(selection); });
        host->onPasteBufferChanged(&commands, [this] { commands.resetPasteOffset(); });
    }
    ClipboardCommands commands;
};

class ClipboardCommandsTest : public CommandsFixture {
protected:
    ClipboardCommandsTest() : clipboard(scene.get(), &state, &host) {}

    // Adds the file's objects to the scene as a file of the document.
    void add(const QString& path) {
        const LibZaziv::FileFormat* format = scene->addFile(path);
        ASSERT_NE(format, LibZaziv::kFileFormatInvalid);
        state.recordAddedFile(path, format);
    }

    WiredClipboard clipboard;
    ClipboardCommands& commands = clipboard.commands;
};

TEST_F(ClipboardCommandsTest, PastesLandStepByStepToTheRightOfTheCopiedObjects) {
    add(boxFile("wide.stl", {-20, -5, 0}, {20, 5, 10}));  // 40 mm wide
    scene->selectAll();
    const QVector3D origin = translation(scene->partsRoot()->children().first());
    commands.copySelection();
    ASSERT_EQ(host.pasteBuffer().size(), 1);

    for (int n = 1; n <= 3; ++n) commands.pasteSelection();
    std::vector<QVector3D> pasted = partPositions(scene.get());
    ASSERT_EQ(pasted.size(), 4u);
    std::sort(pasted.begin(), pasted.end(),
              [](const QVector3D& a, const QVector3D& b) { return a.x() < b.x(); });
    for (int n = 0; n <= 3; ++n) {
        EXPECT_NEAR(pasted[n].x(), origin.x() + n * 43.0f, 1e-3) << n;
        EXPECT_NEAR(pasted[n].y(), origin.y(), 1e-3) << n;
    }
    // The last paste is selected, one "Paste" step each.
    EXPECT_EQ(scene->selection().size(), 1);
    EXPECT_EQ(scene->undoNames().mid(scene->undoNames().size() - 3),
              QStringList({"Paste", "Paste", "Paste"}));
    EXPECT_TRUE(state.isModified());
    EXPECT_TRUE(window.isWindowModified());

    // The parts of a window opened after the copy: its first paste lands on
    // the copied objects, each further one moves by (12, 6, 0).
    EditorState otherState(connection, &preferences, nullptr);
    Scene other(&view, &otherState, nullptr);
    ClipboardCommands otherCommands(&other, &otherState, &host);
    otherCommands.pasteSelection();
    otherCommands.pasteSelection();
    const std::vector<QVector3D> there = partPositions(&other);
    ASSERT_EQ(there.size(), 2u);
    const std::map<float, QVector3D> byX = {{there[0].x(), there[0]}, {there[1].x(), there[1]}};
    EXPECT_EQ(byX.begin()->second, origin);
    EXPECT_EQ(std::prev(byX.end())->second, origin + QVector3D(12, 6, 0));
    EXPECT_TRUE(otherState.isModified());
    EXPECT_TRUE(otherState.isUntouched());
}

TEST_F(ClipboardCommandsTest, ASmallCopyStepsByAtLeastTenMillimetres) {
    add(boxFile("small.stl", {0, 0, 0}, {5, 5, 5}));
    scene->selectAll();
    commands.copySelection();
    const QVector3D smallOrigin = translation(scene->partsRoot()->children().first());
    commands.pasteSelection();
    std::vector<QVector3D> smallPasted = partPositions(scene.get());
    ASSERT_EQ(smallPasted.size(), 2u);
    const float maxX = std::max(smallPasted[0].x(), smallPasted[1].x());
    EXPECT_NEAR(maxX, smallOrigin.x() + 10.0f, 1e-3);
    EXPECT_NEAR(std::min(smallPasted[0].x(), smallPasted[1].x()), smallOrigin.x(), 1e-3);
}

TEST_F(ClipboardCommandsTest, AnEmptyBufferSetsTheSmallestStep) {
    host.setPasteBuffer(SceneSelection());
    EXPECT_EQ(state.nextPasteOffset(), QVector3D(10, 0, 0));
    EXPECT_EQ(state.nextPasteOffset(), QVector3D(20, 0, 0));
    // Pasting nothing is still one step and marks nothing.
    commands.pasteSelection();
    EXPECT_TRUE(scene->isEmpty());
    EXPECT_EQ(scene->undoNames().last(), "Paste");
    EXPECT_FALSE(state.isModified());
}

TEST_F(ClipboardCommandsTest, DuplicateIsOneUndoStepOnTopOfTheOriginalsAndCutCopiesAndDeletes) {
    add(boxFile("a.stl"));
    state.recordModified(false);
    scene->selectAll();
    SceneNode* original = scene->partsRoot()->children().first();
    const QStringList undoBefore = scene->undoNames();
    commands.duplicateSelection();
    ASSERT_EQ(scene->meshLeaves().size(), 2);
    const std::vector<QVector3D> positions = partPositions(scene.get());
    EXPECT_EQ(positions[0], positions[1]);
    EXPECT_EQ(scene->selection().size(), 1);
    EXPECT_EQ(scene->undoNames(), undoBefore + QStringList{"Duplicate the selection"});
    EXPECT_TRUE(state.isModified());
    // The duplicate is selected, the original is not.
    EXPECT_FALSE(original->isSelected());
    EXPECT_FALSE(scene->selection().contains(original));
    EXPECT_TRUE(host.pasteBuffer().isEmpty());
    scene->undo();
    EXPECT_EQ(scene->meshLeaves().size(), 1);

    scene->selectAll();
    commands.cutSelection();
    EXPECT_TRUE(scene->isEmpty());
    EXPECT_EQ(scene->undoNames().last(), "Deleting selected objects");
    EXPECT_EQ(host.pasteBuffer().size(), 1);
    commands.pasteSelection();
    EXPECT_EQ(scene->meshLeaves().size(), 1);
}

TEST_F(ClipboardCommandsTest, CutDoesNothingWhileADragRuns) {
    add(boxFile("a.stl"));
    scene->selectAll();
    int copies = 0;
    QObject::connect(&commands, &ClipboardCommands::copied, [&] { ++copies; });
    scene->setDragInProgress(true);
    commands.cutSelection();
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(scene->meshLeaves().size(), 1);
    scene->setDragInProgress(false);
    commands.cutSelection();
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(scene->isEmpty());
}

TEST_F(ClipboardCommandsTest, EachCopyReplacesThePasteBufferAndAnnouncesIt) {
    add(boxFile("a.stl"));
    add(boxFile("b.stl", {30, -10, 0}, {50, 10, 10}));
    int changes = 0;
    QObject::connect(&host, &FakeWindowHost::pasteBufferChanged, [&] { ++changes; });
    std::vector<int> announced;
    QObject::connect(&commands, &ClipboardCommands::copied,
                     [&](SceneSelection selection) { announced.push_back(selection.size()); });
    scene->selectAll();
    commands.copySelection();
    ASSERT_EQ(host.pasteBuffer().size(), 2);
    for (SceneNode* copy : host.pasteBuffer()) {
        EXPECT_FALSE(scene->meshLeaves().contains(copy));
        EXPECT_EQ(copy->parent(), nullptr);
    }
    // Copying changes nothing in the scene.
    EXPECT_EQ(scene->meshLeaves().size(), 2);
    scene->selectNone();
    commands.copySelection();
    EXPECT_TRUE(host.pasteBuffer().isEmpty());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(announced, (std::vector<int>{2, 0}));
}

}  // namespace
