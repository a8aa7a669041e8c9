// The document commands of an editor window, without the window: open, add,
// save and drop on a scene and its editor state, with a fake host; and the
// document files they write.
#include "window/document_commands.h"
#include "window/document_files.h"
#include "window_commands_fixture.h"

#include "model/mesh_node.h"
#include "model/scene_node.h"

#include <zaziv/file_format.h>
#include <zaziv/zaziv.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>

#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>
#include <testsupport/zip_file.h>

#include <string>
#include <vector>

using suite::DocumentCommands;

namespace {

using commandtest::CommandsFixture;
using commandtest::partPositions;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::ScriptedFileDialogs;

class DocumentCommandsTest : public CommandsFixture {
protected:
    // Scene, state, host and window come from the base fixture; the commands get pointers to them,
    // so each test can check the effects of a command on those objects directly.
    DocumentCommandsTest() : commands(scene.get(), &state, &host, &window) {}

    DocumentCommands commands;
};

TEST_F(DocumentCommandsTest, AnUntouchedDocumentTakesTheOpenedFileAndAnotherGoesToANewWindow) {
    ASSERT_TRUE(state.isUntouched());
    const QString cube = boxFile("cube.stl");
    // openFile reads the file before it returns, so the results can be checked on the next line.
    // The dialogs and drops further down load in the background and need a wait.
    commands.openFile(cube);
    EXPECT_EQ(window.windowFilePath(), "cube.stl");
    EXPECT_EQ(scene->meshLeaves().size(), 1);
    EXPECT_FALSE(state.isModified());
    // A mesh file gives the document its name but no place to save to, which is why save() below
    // has to open a dialog.
    EXPECT_FALSE(state.hasSaveLocation());
    EXPECT_FALSE(state.isUntouched());
    EXPECT_TRUE(host.openedEditors.isEmpty());

    const QString other = boxFile("other.stl");
    // The document is no longer untouched, so the path is passed to the host. The fake host only
    // records it, and this window must keep cube.stl and its single object.
    commands.openFile(other);
    EXPECT_EQ(host.openedEditors, QStringList({other}));
    EXPECT_EQ(window.windowFilePath(), "cube.stl");
    EXPECT_EQ(scene->meshLeaves().size(), 1);

    // A mesh document is saved as a thing under its own base name, in the
    // last save folder.
    const QString saveFolder = QString::fromStdString(files.filePath("saved"));
    QDir().mkpath(saveFolder);
    preferences.setLastSaveDir(saveFolder);
    ScriptedFileDialogs dialogs;
    // A cancelled dialog makes save() return false, but the call is still recorded, so its title,
    // start path and filter can be checked without writing a file.
    dialogs.cancel();
    EXPECT_FALSE(commands.save());
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Save");
    EXPECT_EQ(dialogs.starts(), QStringList({saveFolder + "/cube"}));
    EXPECT_EQ(dialogs.preselectedFilters(), QStringList({"Zaziv (*.zaziv)"}));
}

// Pasted objects open no document: a file opened afterwards replaces them,
// and the undo history goes with them.
TEST_F(DocumentCommandsTest, AnUntouchedSceneOfPastedObjectsIsReplacedByTheOpenedFile) {
    // A paste done by hand: everything between start and finish becomes one undo step named
    // "Paste", which the last check looks for after the open.
    scene->startOperation(QStringLiteral("Paste"));
    auto pasted =
        new MeshNode(scenetest::boxMesh({-10, -10, 0}, {10, 10, 20}), state.machineSelection());
    // The node has to be prepared for the scene before it is added as a part; if that fails, the
    // test stops here.
    ASSERT_TRUE(scene->prepareNewNode(pasted));
    scene->addPart(pasted);
    scene->finishOperation();
    // Modified and untouched are separate: pasting marks the document modified, yet it stays
    // untouched until a file is opened or added, and openFile decides by the latter.
    state.recordModified(true);
    ASSERT_TRUE(state.isUntouched());

    // b.stl is 7 mm high, the pasted box 20 mm.
    commands.openFile(boxFile("b.stl", {-5, -5, 0}, {5, 5, 7}));
    EXPECT_TRUE(host.openedEditors.isEmpty());
    EXPECT_EQ(window.windowFilePath(), "b.stl");
    ASSERT_EQ(scene->meshLeaves().size(), 1);
    const Vantrell::BoundingBox box = scene->meshLeaves()[0]->minimalBounds();
    EXPECT_NEAR(box.zmax() - box.zmin(), 7.0, 1e-4);
    EXPECT_FALSE(state.isUntouched());
    EXPECT_FALSE(state.isModified());
    EXPECT_FALSE(scene->undoNames().contains("Paste"));
}

TEST_F(DocumentCommandsTest, OpenAndAddFailuresShowTheirMessagesAndLeaveTheDocumentAlone) {
    const std::string newer = files.filePath("newer.zaziv");
    // The archive holds a manifest and no mesh, so the manifest alone has to bring up the version
    // message.
    testsupport::writeZip(
        newer, {{"manifest.json", R"({"namespace": "http://zaziv.vantrell.invalid/ns/zaziv.0.1.2.0",
                                      "instances": {}, "transformations": {}})"}});
    const QString junk = QString::fromStdString(files.write("junk.stl", "no model at all\n"));
    // A folder is no file to read.
    const QString folder = QString::fromStdString(files.filePath("folder.stl"));
    // The path exists and its suffix fits a mesh, so the failure has to come from reading it. The
    // expected title is therefore "Unreadable file" and not "File not found".
    QDir().mkpath(folder);
    struct Case {
        const char* name;
        QString path;
        bool add;
        QString title;  // empty: not compared
    };
    const std::vector<Case> cases = {
        {"missing, open", QString::fromStdString(files.filePath("none.stl")), false,
         "File not found"},
        {"missing, add", QString::fromStdString(files.filePath("none.stl")), true,
         "File not found"},
        {"newer thing, open", QString::fromStdString(newer), false, "Zaziv File Version Error"},
        {"newer thing, add", QString::fromStdString(newer), true, "Zaziv File Version Error"},
        {"junk mesh, add", junk, true, "Unreadable file"},
        {"folder, open", folder, false, "Unreadable file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalAnswerer answers;
        // Rejects whatever box comes up instead of naming a button, so one script serves all the
        // cases. The cast relies on each message being a QDialog.
        answers.run([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
        if (c.add) {
            commands.addFile(c.path);
        } else {
            commands.openFile(c.path);
        }
        ASSERT_EQ(answers.shown().size(), 1u);
        if (!c.title.isEmpty()) {
            EXPECT_EQ(answers.last().title, c.title);
        }
        // Nothing is reset between the cases: each failure must leave the document untouched, and
        // the next case starts from that same document.
        EXPECT_TRUE(state.isUntouched());
        EXPECT_FALSE(state.isModified());
        EXPECT_EQ(window.windowFilePath(), "Untitled.zaziv");
        EXPECT_TRUE(scene->isEmpty());
        EXPECT_TRUE(host.openedEditors.isEmpty());
    }
}

TEST_F(DocumentCommandsTest, SaveAsWritesAThingThatOpensAgainEqualAndAFailedSaveKeepsTheMarker) {
    commands.openFile(boxFile("a.stl"));
    commands.addFile(boxFile("b.stl", {30, -10, 0}, {50, 10, 10}));
    ASSERT_TRUE(state.isModified());
    ASSERT_TRUE(window.isWindowModified());

    const QString target = QString::fromStdString(files.filePath("pair"));
    {
        testsupport::LogCapture log;
        ScriptedFileDialogs dialogs;
        // The chosen name has no suffix; the selected filter decides the format, and .zaziv is
        // appended, so "pair" is written as pair.zaziv.
        dialogs.choose(target, QStringLiteral("Zaziv (*.zaziv)"));
        EXPECT_TRUE(commands.saveAs());
        EXPECT_TRUE(log.contains("save file: " + target.toStdString() + ".zaziv"));
        EXPECT_TRUE(log.contains("with extension: Zaziv (*.zaziv)"));
    }
    EXPECT_FALSE(state.isModified());
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_EQ(window.windowFilePath(), "pair.zaziv");
    EXPECT_EQ(state.documentLocation(), target + ".zaziv");
    EXPECT_EQ(state.documentFormat(), LibZaziv::kFileFormatZaziv);
    EXPECT_TRUE(state.hasSaveLocation());
    // The folder of the saved file becomes the start folder for later saves.
    EXPECT_EQ(preferences.lastSaveDir(), QString::fromStdString(files.path()));
    EXPECT_FALSE(state.isUntouched());

    // The thing opens again in another window's parts, equal.
    EditorState otherState(connection, &preferences, nullptr);
    Scene other(&view, &otherState, nullptr);
    QWidget otherWindow;
    DocumentCommands reopen(&other, &otherState, &host, &otherWindow);
    reopen.openFile(target + ".zaziv");
    ASSERT_EQ(other.meshLeaves().size(), 2);
    EXPECT_EQ(partPositions(&other), partPositions(scene.get()));
    // A .zaziv file can be saved in place, so opening one sets the save location, unlike opening a
    // mesh.
    EXPECT_TRUE(otherState.hasSaveLocation());

    // A save into a folder that does not exist fails: message, marker kept,
    // the document stays where it was.
    scene->selectAll();
    // The successful save cleared the marker, so the document is edited again; without this the
    // failed save would have no marker to keep.
    scene->moveSelectionBy({5, 0, 0});
    ASSERT_TRUE(window.isWindowModified());
    const QString nowhere = QString::fromStdString(files.filePath("gone/x.zaziv"));
    ModalAnswerer answers;
    answers.pressCaption(QStringLiteral("&OK"));
    // saveScene gets the path and format directly, with no file dialog, so the error message is
    // the only box to answer.
    EXPECT_FALSE(commands.saveScene(nowhere, LibZaziv::kFileFormatZaziv));
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().title, "Error saving \"" + nowhere + "\"");
    EXPECT_EQ(answers.last().text, "The system said: No such file or directory.");
    EXPECT_TRUE(state.isModified());
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(state.documentLocation(), target + ".zaziv");
    EXPECT_EQ(window.windowFilePath(), "pair.zaziv");
}

// A save that fails says why, as the system said it: a full disk is no
// question of permission.
TEST_F(DocumentCommandsTest, AFailedSaveSaysWhatTheSystemSaid) {
    // /dev/full is a Linux device on which each write fails with "No space left on device", so a
    // full disk can be tested without filling one.
    if (!QFileInfo("/dev/full").exists()) GTEST_SKIP() << "no /dev/full";
    commands.addFile(boxFile("a.stl"));
    const QString noSpace =
        "There is no space left on the disk. Free some space or save to another location.";
    // The full disk is tried with both the document format and a mesh format. The third path has a
    // file name of 300 letters plus suffix, over the usual limit of 255 bytes.
    const struct {
        const char* what;
        QString path;
        const LibZaziv::FileFormat* format;
        QString text;
        // The log keeps the system's own words even where the box shows something else: a full
        // disk gets advice in the box, and other errors are quoted after "The system said:".
        const char* logged;
    } cases[] = {
        {"thing on a full disk", "/dev/full", LibZaziv::kFileFormatZaziv, noSpace,
         "No space left on device"},
        {"model on a full disk", "/dev/full", LibZaziv::kFileFormatStlBinary, noSpace,
         "No space left on device"},
        {"name too long", QString::fromStdString(files.filePath(std::string(300, 'n') + ".zaziv")),
         LibZaziv::kFileFormatZaziv, "The system said: File name too long.", "File name too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        ModalAnswerer answers;
        answers.pressCaption(QStringLiteral("&OK"));
        EXPECT_FALSE(commands.saveScene(c.path, c.format));
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.last().title, "Error saving \"" + c.path + "\"");
        EXPECT_EQ(answers.last().text, c.text);
        EXPECT_TRUE(log.contains(c.logged));
        // The cases share one document, so a failed save that recorded its path as the save
        // location would show up here.
        EXPECT_FALSE(state.hasSaveLocation());
    }
}

TEST_F(DocumentCommandsTest, SaveWritesInPlaceOnceTheDocumentHasASaveLocation) {
    const QString thing = QString::fromStdString(files.filePath("box.zaziv"));
    scenetest::writeBoxThing(thing.toStdString(), {-10, -10, 0}, {10, 10, 20});
    // The document is opened from a .zaziv file, so it has a save location from the start and
    // save() needs no dialog.
    commands.openFile(thing);
    ASSERT_TRUE(state.hasSaveLocation());
    commands.addFile(boxFile("b.stl", {30, -10, 0}, {50, 10, 10}));
    ASSERT_TRUE(state.isModified());

    ScriptedFileDialogs dialogs;  // no dialog expected
    EXPECT_TRUE(commands.save());
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_FALSE(state.isModified());
    EXPECT_EQ(state.documentLocation(), thing);

    EditorState otherState(connection, &preferences, nullptr);
    Scene other(&view, &otherState, nullptr);
    QWidget otherWindow;
    // The commands object lives only for this statement, which is enough because openFile has read
    // the file by the time it returns. Two objects show that the added box was written too.
    DocumentCommands(&other, &otherState, &host, &otherWindow).openFile(thing);
    EXPECT_EQ(other.meshLeaves().size(), 2);
}

TEST_F(DocumentCommandsTest, TheDialogsStartInAndRememberTheLastOpenFolder) {
    const QString start = QString::fromStdString(files.filePath("start"));
    QDir().mkpath(start);
    preferences.setLastOpenDir(start);
    QDir().mkpath(QString::fromStdString(files.filePath("models")));
    const QString a = boxFile("models/a.stl");
    const QString b = boxFile("models/b.stl", {30, -10, 0}, {50, 10, 10});

    ScriptedFileDialogs dialogs;
    // Four answers, used in this order: the add dialog is cancelled, then picks two files; the
    // open dialog is cancelled, then picks one.
    dialogs.cancel().choose(QStringList({a, b})).cancel().choose(a);
    commands.showAddDialog();
    EXPECT_TRUE(scene->isEmpty());
    // A cancelled dialog must not change the remembered folder.
    EXPECT_EQ(preferences.lastOpenDir(), start);
    commands.showAddDialog();
    // Read in the background: nothing is in the scene before the loop runs.
    EXPECT_TRUE(scene->isEmpty());
    ASSERT_TRUE(waitForLoadedFiles());
    EXPECT_EQ(scene->meshLeaves().size(), 2);
    // The first added file became the document.
    EXPECT_EQ(window.windowFilePath(), "a.stl");
    // The first file alone would leave the document unmodified; the second one marks it.
    EXPECT_TRUE(state.isModified());
    const QString models = QFileInfo(a).absolutePath();
    EXPECT_EQ(preferences.lastOpenDir(), models);

    commands.showOpenDialog();
    EXPECT_TRUE(host.openedEditors.isEmpty());
    // The document already holds a file, so the chosen one goes to the host as a new editor and
    // this scene stays as it is.
    commands.showOpenDialog();
    ASSERT_TRUE(waitForLoadedFiles());
    EXPECT_EQ(host.openedEditors, QStringList({a}));

    ASSERT_EQ(dialogs.calls().size(), 4u);
    EXPECT_EQ(dialogs.calls()[0].title, "Select objects");
    EXPECT_EQ(dialogs.calls()[0].kind, testsupport::qt::FileDialogCall::OpenMany);
    EXPECT_EQ(dialogs.calls()[2].title, "Select object");
    EXPECT_EQ(dialogs.calls()[2].kind, testsupport::qt::FileDialogCall::Open);
    // Each dialog starts in the folder remembered at that moment. The first was cancelled, so the
    // second still starts in "start"; its choice moves the folder to "models", and the cancelled
    // third leaves it there.
    EXPECT_EQ(dialogs.starts(), QStringList({start, start, models, models}));
    EXPECT_TRUE(dialogs.calls()[0].filters.startsWith("All supported formats ("));
}

// A Wavefront box from (0, 0, 0) to (20, 20, 20), moved by x.
std::string boxObj(float x) {
    std::string text;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. For i = 5 this
        // gives (x + 20, 0, 20), which is vertex 6 because Wavefront counts from 1.
        text += "v " + std::to_string(x + (i & 1 ? 20 : 0)) + " " + std::to_string(i & 2 ? 20 : 0) +
                " " + std::to_string(i & 4 ? 20 : 0) + "\n";
    }
    // Six four-sided faces, with the corners of each listed counter-clockwise as seen from
    // outside, so the surface faces outwards. A new face has to keep that order.
    return text + "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";
}

TEST_F(DocumentCommandsTest, DropAddsReadableFilesByLowerCasedSuffix) {
    const QList<QUrl> urls = {
        QUrl::fromLocalFile(boxFile("ONE.STL")),
        QUrl::fromLocalFile(QString::fromStdString(files.write("notes.txt", "hello"))),
        QUrl::fromLocalFile(QString::fromStdString(files.write("two.Obj", boxObj(30)))),
    };
    const auto drag = [&](const QList<QUrl>& list) {
        QMimeData data;
        data.setUrls(list);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // Set to not accepted first, so that the result shows what the command decided and not how
        // the event started out.
        enter.ignore();
        commands.acceptReadableDrag(&enter);
        return enter.isAccepted();
    };
    // A text file alone is refused, but one readable file among several is enough to accept the
    // drag.
    EXPECT_FALSE(drag({urls[1]}));
    EXPECT_TRUE(drag(urls));
    // Dragging over the window only answers the drag; no file is added until the drop.
    EXPECT_TRUE(scene->isEmpty());

    {
        QMimeData data;
        data.setUrls({urls[1]});
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        commands.addDroppedFiles(&drop);
        // The drop applies the same test as the drag, so a drop with nothing readable stays
        // ignored.
        EXPECT_FALSE(drop.isAccepted());
    }
    QMimeData data;
    data.setUrls(urls);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    commands.addDroppedFiles(&drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_TRUE(waitForLoadedFiles());
    // Two of three: the text file is skipped without stopping the others, and ONE.STL and two.Obj
    // are taken although their suffixes are not in lower case.
    EXPECT_EQ(scene->meshLeaves().size(), 2);
    // The first file added to an untouched document becomes the document; a
    // drop never opens a new window.
    EXPECT_EQ(window.windowFilePath(), "ONE.STL");
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_TRUE(host.openedEditors.isEmpty());
}

TEST(DocumentFiles, EveryTemporaryWriteGetsAFolderOfItsOwn) {
    apptest::ProgramHome home;
    LibZaziv::Zaziv thing;
    // Both writes use the same name on purpose: in a shared folder the second would land on the
    // first one's file.
    const QFileInfo one = writeZazivToTemporaryDir(&thing, QStringLiteral("Untitled"));
    const QFileInfo two = writeZazivToTemporaryDir(&thing, QStringLiteral("Untitled"));
    EXPECT_EQ(one.fileName(), "Untitled.zaziv");
    EXPECT_EQ(two.fileName(), "Untitled.zaziv");
    EXPECT_NE(one.absolutePath(), two.absolutePath());
    EXPECT_TRUE(one.exists());
    EXPECT_TRUE(two.exists());

    const brindlex::FileFilterList filters = openFileFilterList();
    QStringList descriptions;
    for (const auto& filter : filters.filters) descriptions << filter.description;
    EXPECT_EQ(descriptions.first(), "All supported formats");
    EXPECT_EQ(filters.defaultFilter.description, "All supported formats");
    // The combined entry joins the suffixes of the single formats without removing doubles, so
    // "stl" stands there twice.
    EXPECT_EQ(filters.filters.front().suffixes, QStringList({"obj", "stl", "stl", "zaziv"}));
}

}  // namespace
