// The printing program's main window as the application opens it: its
// document (title, modified marker, new windows for further files, drops),
// copy and paste between windows through the application, failed jobs, the
// close tests with Close and Quit, the actions, menus and layout, and the
// diagnostics. The commands behind the slots are tested without a window in
// document_commands_test.cpp, clipboard_commands_test.cpp,
// make_commands_test.cpp and close_questions_test.cpp.
#include "window/loomstead_window.h"
#include <app_support/application_under_test.h>
#include <app_support/program_home.h>
#include <app_support/test_meshes.h>
#include "printer_fixtures.h"
#include "scene_fixture.h"
#include "window_controls.h"

#include "controller/editor_event_handler.h"
#include "core/preferences.h"
#include "core/user_folders.h"
#include "model/editor_state.h"
#include "model/machine_selection.h"
#include "model/scene.h"
#include "model/scene_node.h"
#include "shell/loomstead_application.h"
#include "view/editorwindow/assembly_scene.h"
#include "view/editorwindow/editor_gl_widget.h"
#include "view/first_run_message.h"
#include "view/scene_hierarchy_view.h"
#include "widgets/cheat_sheet.h"
#include "widgets/label.h"
#include "widgets/layered_button.h"
#include "widgets/popout_group.h"
#include "widgets/popout_holder.h"

#include <brindlex-ui/core/widget_factory.h>
#include <brindlex-ui/make_dialog/export_job_mover.h>
#include <brindlex-ui/service/brindlex_qt.h>
#include <zaziv/file_format.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>
#include <testsupport/zip_file.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::ApplicationUnderTest;
using apptest::editorWindows;
using apptest::findAction;
using apptest::menuEntries;
using apptest::overlayButton;
using apptest::submenu;
using apptest::viewOf;
using scenetest::partPositions;
using scenetest::translation;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::ScriptedFileDialogs;
using testsupport::qt::waitUntil;

// One application with a stand-in service and the windows a test opens.
class WindowTest : public ::testing::Test {
protected:
    // standin is declared before app and so is constructed first: the service has its address when
    // the application starts. In the destruction the order is reversed, and the application goes
    // before the service it talks to.
    explicit WindowTest(standin::Scenario scenario = standin::Scenario::defaults())
        : standin(std::move(scenario)), app(standin.address()) {}

    // This body runs before the members are destroyed, while the windows still exist. A window
    // left modified would otherwise ask its question during the teardown, when no answerer is
    // there to press a button.
    ~WindowTest() override {
        // Nothing asks to be saved when the application closes the windows.
        for (LoomsteadWindow* window : editorWindows()) {
            window->editorState()->recordModified(false);
        }
    }

    // A new window of the application, as File > New opens it.
    LoomsteadWindow* newWindow(const QString& path = QString()) {
        // createEditor's result is not used here; the new window is found as the one missing from
        // the list taken before. If none appeared, the failure is recorded and null returned, so a
        // caller that goes on would dereference null.
        const QList<LoomsteadWindow*> before = editorWindows();
        app->createEditor(path);
        // The file is read in the background.
        if (!path.isEmpty()) EXPECT_TRUE(apptest::waitForLoadedFiles());
        for (LoomsteadWindow* window : editorWindows()) {
            if (!before.contains(window)) return window;
        }
        ADD_FAILURE() << "no window opened";
        return nullptr;
    }

    // An STL box file in the test's folder.
    QString boxFile(const std::string& name, QVector3D min = {-10, -10, 0},
                    QVector3D max = {10, 10, 20}) {
        // The default box is 20 mm along each axis, centred in x and y and standing on the plate
        // at z = 0. Tests pass other corners when they must tell two models apart by place or
        // size.
        return QString::fromStdString(files.write(name, scenetest::boxStl(min, max)));
    }

    testsupport::Standin standin;
    ApplicationUnderTest app;
    testsupport::TempDir files;
};

// The dialogs' titles in the order they were shown, so one comparison checks both their number and
// their sequence.
QStringList titles(const ModalAnswerer& answers) {
    QStringList list;
    for (const auto& shown : answers.shown()) list << shown.title;
    return list;
}

// ---------------------------------------------------------------------------
// Documents

TEST_F(WindowTest, AnUntitledWindowOpensItsFirstFileAndASecondFileInANewWindow) {
    LoomsteadWindow* window = newWindow();
    EXPECT_EQ(window->windowFilePath(), "Untitled.zaziv");
    EXPECT_TRUE(window->editorState()->isUntouched());

    const QString cube = boxFile("cube.stl");
    // openFile reads the file before it returns, so the checks can follow without a wait.
    // newWindow with a path has to wait, because its file is read in the background.
    window->openFile(cube);
    EXPECT_EQ(window->windowFilePath(), "cube.stl");
    EXPECT_EQ(window->scene()->meshLeaves().size(), 1);
    EXPECT_FALSE(window->isWindowModified());
    // A mesh file gives the document its title but no place to save to. That is why the save
    // further down has to ask for a name.
    EXPECT_FALSE(window->editorState()->hasSaveLocation());

    // The window now has a document, so the next file goes to a window of its own and leaves title
    // and scene here unchanged.
    window->openFile(boxFile("other.stl"));
    ASSERT_EQ(app->windowCount(), 2);
    EXPECT_EQ(window->windowFilePath(), "cube.stl");
    EXPECT_EQ(window->scene()->meshLeaves().size(), 1);

    // A mesh document is saved as a thing under its own base name, in the
    // last save folder.
    const QString saveFolder = QString::fromStdString(files.filePath("saved"));
    QDir().mkpath(saveFolder);
    // The dialog must start from this folder, not from the one cube.stl was read from, so the test
    // makes the two differ.
    app->preferences()->setLastSaveDir(saveFolder);
    ScriptedFileDialogs dialogs;
    dialogs.cancel();
    window->saveInternal();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Save");
    // The suggested name is the mesh's base name without a suffix: "cube.stl" becomes "cube".
    EXPECT_EQ(dialogs.starts(), QStringList({saveFolder + "/cube"}));
}

// Pasting opens no document: a file opened afterwards becomes the window's
// document in place of the pasted objects.
TEST_F(WindowTest, AWindowHoldingOnlyPastedObjectsTakesTheOpenedFile) {
    LoomsteadWindow* source = newWindow(boxFile("a.stl"));
    source->scene()->selectAll();
    source->copySelection();
    LoomsteadWindow* target = newWindow();
    target->pasteSelection();
    // Guards the point of the test: a paste puts an object in the scene yet leaves the state
    // untouched, and that state, not an empty scene, decides whether the window takes the file.
    ASSERT_TRUE(target->editorState()->isUntouched());
    ASSERT_EQ(target->scene()->meshLeaves().size(), 1);

    // b.stl is 7 mm high, the pasted box 20 mm.
    target->openFile(boxFile("b.stl", {-5, -5, 0}, {5, 5, 7}));
    EXPECT_EQ(app->windowCount(), 2);
    EXPECT_EQ(target->windowFilePath(), "b.stl");
    ASSERT_EQ(target->scene()->meshLeaves().size(), 1u);
    // One leaf alone would not tell whether the box is the pasted or the opened one. The height
    // does: 7 mm means that b.stl replaced the paste.
    const Vantrell::BoundingBox box = target->scene()->meshLeaves()[0]->minimalBounds();
    EXPECT_NEAR(box.zmax() - box.zmin(), 7.0, 1e-4);
    EXPECT_FALSE(target->editorState()->isUntouched());
}

// Each failure is produced twice in the same window, read at once and read in the background. The
// window must be as good as new after each try, for the next one relies on it.
TEST_F(WindowTest, OpenAndAddFailuresShowTheirMessagesAndLeaveTheDocumentAlone) {
    const std::string newer = files.filePath("newer.zaziv");
    // A readable archive whose manifest names a format version too new for the program. This sets
    // a version failure apart from a file that cannot be read at all.
    testsupport::writeZip(
        newer, {{"manifest.json", R"({"namespace": "http://zaziv.vantrell.invalid/ns/zaziv.0.1.2.0",
                                      "instances": {}, "transformations": {}})"}});
    const QString junk = QString::fromStdString(files.write("junk.stl", "no model at all\n"));
    // A folder is no file to read.
    const QString folder = QString::fromStdString(files.filePath("folder.stl"));
    // The name ends in .stl, so the suffix passes and the failure comes from reading the folder.
    QDir().mkpath(folder);
    struct Case {
        const char* name;
        QString path;
        bool add;
        QString title;  // empty: not compared
    };
    // Every kind of failure of the document commands
    // (document_commands_test.cpp), through the window's slots.
    const std::vector<Case> cases = {
        {"missing, open", QString::fromStdString(files.filePath("none.stl")), false,
         "File not found"},
        {"newer thing, open", QString::fromStdString(newer), false, "Zaziv File Version Error"},
        {"newer thing, add", QString::fromStdString(newer), true, "Zaziv File Version Error"},
        {"junk mesh, add", junk, true, "Unreadable file"},
        {"folder, open", folder, false, "Unreadable file"},
    };
    LoomsteadWindow* window = newWindow();
    for (const Case& c : cases) {
        // Read at once and read in the background: the same message.
        QStringList messages;
        for (const bool background : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (background ? ", background" : ""));
            ModalAnswerer answers;
            // Rejecting the dialog works whatever buttons it has, so one answer serves all kinds
            // of failure.
            answers.run([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
            if (background) {
                c.add ? window->startAddingFile(c.path) : window->startOpeningFile(c.path);
                // Starting only hands the file over. The message may come once the event loop
                // delivers the result, not from inside the call.
                EXPECT_TRUE(answers.shown().empty());
                ASSERT_TRUE(apptest::waitForLoadedFiles());
            } else {
                c.add ? window->addFile(c.path) : window->openFile(c.path);
            }
            ASSERT_EQ(answers.shown().size(), 1u);
            if (!c.title.isEmpty()) {
                EXPECT_EQ(answers.last().title, c.title);
            }
            // Title and text are joined into one string, so the comparison after the loop covers
            // both for the two ways of reading.
            messages << answers.last().title + "|" + answers.last().text;
            EXPECT_TRUE(window->editorState()->isUntouched());
            EXPECT_EQ(window->windowFilePath(), "Untitled.zaziv");
            EXPECT_FALSE(window->isWindowModified());
            EXPECT_TRUE(window->scene()->isEmpty());
            EXPECT_EQ(app->windowCount(), 1);
        }
        if (messages.size() == 2) EXPECT_EQ(messages[0], messages[1]) << c.name;
    }
}

// Follows one document through a save under a new name, a second window that reads the result, and
// a save that fails. The failed save must change neither the document's place nor its title.
TEST_F(WindowTest, SaveAsWritesAThingThatOpensAgainEqualAndAFailedSaveKeepsTheMarker) {
    LoomsteadWindow* window = newWindow(boxFile("a.stl"));
    window->addFile(boxFile("b.stl", {30, -10, 0}, {50, 10, 10}));
    ASSERT_TRUE(window->isWindowModified());

    const QString target = QString::fromStdString(files.filePath("pair"));
    {
        ScriptedFileDialogs dialogs;
        // The chosen name has no suffix. The file type picked in the dialog supplies it, so "pair"
        // is written as "pair.zaziv".
        dialogs.choose(target, QStringLiteral("Zaziv (*.zaziv)"));
        window->showSaveDialog();
    }
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->windowFilePath(), "pair.zaziv");
    EXPECT_EQ(window->editorState()->documentLocation(), target + ".zaziv");
    // A successful save is remembered: the folder of the chosen file is where later save dialogs
    // start.
    EXPECT_EQ(app->preferences()->lastSaveDir(), QString::fromStdString(files.path()));
    EXPECT_TRUE(window->editorState()->isUntouched() == false);

    // A thing opened in a new window is saved in place.
    LoomsteadWindow* reopened = newWindow(target + ".zaziv");
    ASSERT_EQ(reopened->scene()->meshLeaves().size(), 2);
    EXPECT_EQ(reopened->windowFilePath(), "pair.zaziv");
    // Unlike a mesh, a thing file can take the document back, so opening one gives the window a
    // save location at once.
    EXPECT_TRUE(reopened->editorState()->hasSaveLocation());

    // A save into a folder that does not exist fails: message, marker kept,
    // the document stays where it was.
    window->scene()->selectAll();
    // Moves the selection to set the marker again. The save before had cleared it, and without a
    // change here the test could not see whether a failed save keeps it.
    window->scene()->moveSelectionBy({5, 0, 0});
    ASSERT_TRUE(window->isWindowModified());
    const QString nowhere = QString::fromStdString(files.filePath("gone/x.zaziv"));
    ModalAnswerer answers;
    answers.pressCaption(QStringLiteral("&OK"));
    window->saveScene(nowhere, LibZaziv::kFileFormatZaziv);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().title, "Error saving \"" + nowhere + "\"");
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(window->editorState()->documentLocation(), target + ".zaziv");
    EXPECT_EQ(window->windowFilePath(), "pair.zaziv");
}

// A Wavefront box from (0, 0, 0) to (20, 20, 20), moved by x.
std::string boxObj(float x) {
    std::string text;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. For i = 5
        // (binary 101) that gives (x + 20, 0, 20), which the format counts as vertex 6 because its
        // numbering starts at 1.
        text += "v " + std::to_string(x + (i & 1 ? 20 : 0)) + " " + std::to_string(i & 2 ? 20 : 0) +
                " " + std::to_string(i & 4 ? 20 : 0) + "\n";
    }
    // Six four-cornered faces, each wound so that its normal points outwards. The first, 1 3 4 2,
    // goes round the bottom by (0, 20, 0) and then (20, 20, 0), which makes it face down.
    return text + "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";
}

// The suffixes are written "STL" and "Obj" on purpose: both files must be taken in spite of the
// capitals, while the text file between them is passed over.
TEST_F(WindowTest, DropAddsReadableFilesByLowerCasedSuffix) {
    LoomsteadWindow* window = newWindow();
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
        // The event starts out refused, so an acceptance seen afterwards can come only from the
        // window's handler.
        enter.ignore();
        QCoreApplication::sendEvent(window, &enter);
        return enter.isAccepted();
    };
    EXPECT_FALSE(drag({urls[1]}));
    // One readable file is enough for the whole drag to be accepted; the unreadable one is sorted
    // out at the drop.
    EXPECT_TRUE(drag(urls));

    QMimeData data;
    data.setUrls(urls);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    ASSERT_TRUE(apptest::waitForLoadedFiles());
    EXPECT_EQ(window->scene()->meshLeaves().size(), 2);
    // The first file added to an untouched window becomes its document.
    EXPECT_EQ(window->windowFilePath(), "ONE.STL");
    // A drop adds and does not open. The document takes the first file's name but counts as
    // changed.
    EXPECT_TRUE(window->isWindowModified());
}

// ---------------------------------------------------------------------------
// Clipboard

TEST_F(WindowTest, PastesLandStepByStepToTheRightOfTheCopiedObjects) {
    // Two rules for placing pastes are checked. In the window copied from, each paste moves by the
    // copy's width plus 3 mm, here 40 + 3 = 43. In a window opened after the copy, the first paste
    // lies on the original's place and the next ones step on from there.
    LoomsteadWindow* window = newWindow();
    window->addFile(boxFile("wide.stl", {-20, -5, 0}, {20, 5, 10}));  // 40 mm wide
    window->scene()->selectAll();
    const QVector3D origin = translation(window->scene()->partsRoot()->children().first());
    window->copySelection();
    ASSERT_EQ(app->pasteBuffer().size(), 1);

    for (int n = 1; n <= 3; ++n) window->pasteSelection();
    std::vector<QVector3D> pasted = partPositions(window->scene());
    ASSERT_EQ(pasted.size(), 4u);
    // The order of the scene's parts is not relied on. Sorted by x, the original comes first and
    // the pastes follow at 43, 86 and 129 mm.
    std::sort(pasted.begin(), pasted.end(),
              [](const QVector3D& a, const QVector3D& b) { return a.x() < b.x(); });
    for (int n = 0; n <= 3; ++n) {
        EXPECT_NEAR(pasted[n].x(), origin.x() + n * 43.0f, 1e-3) << n;
        EXPECT_NEAR(pasted[n].y(), origin.y(), 1e-3) << n;
    }
    // Each paste selects just what it added, so after three pastes one object is selected and not
    // four.
    EXPECT_EQ(window->scene()->selection().size(), 1);
    EXPECT_TRUE(window->isWindowModified());

    // A small copy moves by at least 10 mm; a window opened after the copy
    // starts at the objects and steps by (12, 6, 0).
    LoomsteadWindow* other = newWindow();
    other->pasteSelection();
    other->pasteSelection();
    const std::vector<QVector3D> there = partPositions(other->scene());
    ASSERT_EQ(there.size(), 2u);
    // The map orders the two parts by x, so its first entry is the paste at the original's place
    // and its last the one that moved.
    const std::map<float, QVector3D> byX = {{there[0].x(), there[0]}, {there[1].x(), there[1]}};
    EXPECT_EQ(byX.begin()->second, origin);
    EXPECT_EQ(std::prev(byX.end())->second, origin + QVector3D(12, 6, 0));

    // A copy in the other window reaches this one: its next paste starts
    // one step (the copy's width plus 3 mm) from the copied object.
    for (SceneNode* node : other->scene()->partsRoot()->children()) {
        // Selects the part lying at the original's place. Copying the other one would start from a
        // different position and shift the expected landing by (12, 6, 0).
        if (translation(node) == origin) other->scene()->selectNodes({node});
    }
    ASSERT_EQ(other->scene()->selection().size(), 1);
    other->copySelection();
    // The new copy starts the count of steps afresh. The paste lands 43 mm from the object, where
    // this window's first paste already lies, and not at the fourth step, 172 mm.
    window->pasteSelection();
    EXPECT_EQ(partPositions(window->scene()).size(), 5u);
    const QSet<SceneNode*> selected = window->scene()->selection().nodes();
    ASSERT_EQ(selected.size(), 1);
    const QVector3D landed = translation(*selected.begin());
    EXPECT_NEAR(landed.x(), origin.x() + 43.0f, 1e-3);
    EXPECT_NEAR(landed.y(), origin.y(), 1e-3);
}

// Duplicating does not shift the copy as a paste does: it lies exactly on its original and is
// selected, ready to be moved away.
TEST_F(WindowTest, DuplicateIsOneUndoStepOnTopOfTheOriginalsAndCutCopiesAndDeletes) {
    LoomsteadWindow* window = newWindow(boxFile("a.stl"));
    Scene* scene = window->scene();
    scene->selectAll();
    const QStringList undoBefore = scene->undoNames();
    window->duplicateSelection();
    ASSERT_EQ(scene->meshLeaves().size(), 2);
    const std::vector<QVector3D> positions = partPositions(scene);
    EXPECT_EQ(positions[0], positions[1]);
    EXPECT_EQ(scene->selection().size(), 1);
    // The old list plus one name proves that adding and selecting the copy make a single step, so
    // the one undo below takes the copy out completely.
    EXPECT_EQ(scene->undoNames(), undoBefore + QStringList{"Duplicate the selection"});
    scene->undo();
    EXPECT_EQ(scene->meshLeaves().size(), 1);

    scene->selectAll();
    window->cutSelection();
    EXPECT_TRUE(scene->isEmpty());
    // The cut object survives in the paste buffer after it has left the scene, which is what lets
    // the paste below bring it back.
    EXPECT_EQ(app->pasteBuffer().size(), 1);
    window->pasteSelection();
    EXPECT_EQ(scene->meshLeaves().size(), 1);
}

// The signal is counted over two copies, one of two objects and one of nothing, because both
// replace what the buffer held.
TEST_F(WindowTest, EachCopyReplacesThePasteBufferAndAnnouncesIt) {
    LoomsteadWindow* window = newWindow(boxFile("a.stl"));
    window->addFile(boxFile("b.stl", {30, -10, 0}, {50, 10, 10}));
    int changes = 0;
    QObject::connect(&*app, &LoomsteadApplication::pasteBufferChanged, [&] { ++changes; });
    window->scene()->selectAll();
    window->copySelection();
    ASSERT_EQ(app->pasteBuffer().size(), 2);
    // The buffer holds nodes of its own, with no parent and outside the window's scene, and not
    // pointers to the objects that were copied.
    for (SceneNode* copy : app->pasteBuffer()) {
        EXPECT_FALSE(window->scene()->meshLeaves().contains(copy));
        EXPECT_EQ(copy->parent(), nullptr);
    }
    // Copying with nothing selected is no idle call: it empties the buffer and announces that too,
    // which makes the count 2.
    window->scene()->selectNone();
    window->copySelection();
    EXPECT_TRUE(app->pasteBuffer().isEmpty());
    EXPECT_EQ(changes, 2);
}

// ---------------------------------------------------------------------------
// Close tests

TEST_F(WindowTest, CloseAsksAboutUnsavedChangesAndActsOnTheAnswer) {
    // The answers a case can script. The three kinds of save press the same button and differ in
    // what the file dialog and the writing do afterwards.
    enum class Answer { None, Cancel, Discard, SaveCancelled, SaveFailed, Saved };
    struct Case {
        const char* name;
        bool edited;  // else only opened
        bool emptied;
        Answer answer;
        bool closes;
    };
    // What the window does with each answer of the scene question; every
    // answer of the question itself is the close questions' test
    // (close_questions_test.cpp).
    const std::vector<Case> cases = {
        {"only opened", false, false, Answer::None, true},
        {"edited, then emptied", true, true, Answer::None, true},
        {"cancel", true, false, Answer::Cancel, false},
        {"close without saving", true, false, Answer::Discard, true},
        {"save, dialog cancelled", true, false, Answer::SaveCancelled, false},
        {"save fails", true, false, Answer::SaveFailed, false},
        {"saved", true, false, Answer::Saved, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An untitled document with a model added, so Save needs a name.
        QPointer<LoomsteadWindow> window = newWindow();
        // Adding a first model raises no question by itself: the case "only opened" closes at
        // once. It takes the move below to make the question come.
        window->addFile(boxFile("m" + std::to_string(n) + ".stl"));
        ++n;
        if (c.edited) {
            window->scene()->selectAll();
            window->scene()->moveSelectionBy({1, 0, 0});
        }
        // Needs the selection made in the edited branch. An emptied scene has nothing left to
        // save, so no question comes although the document was edited.
        if (c.emptied) window->scene()->deleteSelection();
        ModalAnswerer answers;
        ScriptedFileDialogs dialogs;
        const QString target = QString::fromStdString(files.filePath("closed" + std::to_string(n)));
        // Scripts exactly the dialogs the case should raise. The codes name the answers, 0 for
        // cancel, 1 for save and 2 for closing without saving; they are not positions in the list
        // of buttons checked below.
        switch (c.answer) {
            case Answer::None:
                break;
            case Answer::Cancel:
                answers.pressCode(0);
                break;
            case Answer::Discard:
                answers.pressCode(2);
                break;
            case Answer::SaveCancelled:
                answers.pressCode(1);
                dialogs.cancel();
                break;
            case Answer::SaveFailed:
                // Two answers: the first chooses to save, the second dismisses the error message
                // that follows, because the chosen path lies in a folder that does not exist.
                answers.pressCode(1).pressCaption(QStringLiteral("&OK"));
                dialogs.choose(QString::fromStdString(files.filePath("no/such/folder/x")));
                break;
            case Answer::Saved:
                answers.pressCode(1);
                dialogs.choose(target);
                break;
        }
        // Begins right before the close, so the lines found in it belong to this case.
        testsupport::LogCapture log;
        const bool closed = window->close();
        EXPECT_EQ(closed, c.closes);
        // No scripted answer may be left over. A failed save whose message did not appear, for
        // example, would leave the second answer waiting.
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(dialogs.pending(), 0);
        if (c.answer != Answer::None) {
            ASSERT_FALSE(answers.shown().empty());
            EXPECT_EQ(answers.shown()[0].buttons,
                      QStringList({"Close &without Saving", "&Cancel", "&Save"}));
        } else {
            EXPECT_TRUE(answers.shown().empty());
        }
        EXPECT_TRUE(log.contains("Maybe closing window..."));
        EXPECT_TRUE(log.contains(c.closes ? "Closing window" : "User canceled close"));
        if (c.answer == Answer::Saved) {
            EXPECT_TRUE(QFile::exists(target + ".zaziv"));
        }
        if (c.closes) {
            // close() returns before the window is deleted. The QPointer turns null when that
            // happens, so the test waits for it.
            EXPECT_TRUE(waitUntil([&] { return window.isNull(); }));
            EXPECT_FALSE(app->preferences()->lastWindowGeometry().isEmpty());
        } else {
            ASSERT_FALSE(window.isNull());
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->isWindowModified());
            EXPECT_FALSE(window->scene()->isEmpty());
            // Clears the marker so that this second close asks nothing and the next case does not
            // start with a window left from this one.
            window->editorState()->recordModified(false);
            window->close();
        }
    }
}

// An unfinished export would be lost with the program, not with a window, so the question is tied
// to the last window alone. The job is kept running until the end of the test.
TEST_F(WindowTest, OnlyTheLastWindowAsksAboutUnfinishedExportsAlsoOnQuit) {
    const int id = 41;
    Json::Value job(Json::objectValue);
    job["id"] = id;
    job["type"] = "PRINT_TO_FILE_JOB";
    job["state"] = "RUNNING";
    job["name"] = "cube";
    job["machine_name"] = "Bench";
    standin->addJob(job);
    // Lets the application learn of the job from the service before the mover is told to look
    // after it.
    printertest::settle(app->brindlexQt());
    brindlex::ExportJobMover* mover = brindlex::ExportJobMover::instance(app->brindlexQt());
    const QString destination = QString::fromStdString(files.filePath("cube.x3g"));
    mover->add(id, destination, QString::fromStdString(files.write("out.x3g", "")));
    ASSERT_EQ(app->widgetFactory()->unfinishedExportJobs(), QList<QString>({destination}));

    QPointer<LoomsteadWindow> first = newWindow();
    QPointer<LoomsteadWindow> second = newWindow();
    {
        ModalAnswerer answers;  // none expected
        // The answerer has nothing prepared, and another window is still open: the close must pass
        // without a question.
        ASSERT_TRUE(first->close());
        EXPECT_TRUE(answers.shown().empty());
        ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    }
    {
        ModalAnswerer answers;
        // Now it is the last window. Code 0 cancels, so the window stays and can be used for the
        // Quit below.
        answers.pressCode(0);
        EXPECT_FALSE(second->close());
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.last().buttons, QStringList({"&Cancel", "Close &Loomstead"}));
    }
    // Quit from a window while another is open: the question comes once,
    // when the last one closes.
    QPointer<LoomsteadWindow> third = newWindow();
    {
        ModalAnswerer answers;
        answers.pressCode(1);
        // Two windows are open again. Quit closes both, and only the second of them to close is
        // the last, so a single answer is enough.
        findAction(second, QStringLiteral("Quit"))->trigger();
        EXPECT_EQ(answers.shown().size(), 1u);
        EXPECT_TRUE(waitUntil([&] { return second.isNull() && third.isNull(); }));
    }
    Json::Value stopped(Json::objectValue);
    stopped["state"] = "STOPPED";
    stopped["conclusion"] = "CANCELED";
    standin->changeJob(id, stopped);
    // Waits until the ended job has left the list, so no unfinished export is there to raise a
    // question when the fixture closes the application.
    EXPECT_TRUE(waitUntil([&] { return app->widgetFactory()->unfinishedExportJobs().isEmpty(); }));
}

// Only one of the two windows has changes, so each Quit asks one question. The answer decides
// about both windows.
TEST_F(WindowTest, QuitClosesEveryWindowAfterItsQuestions) {
    LoomsteadWindow* first = newWindow();
    QPointer<LoomsteadWindow> edited = newWindow(boxFile("a.stl"));
    edited->scene()->selectAll();
    edited->scene()->moveSelectionBy({1, 0, 0});
    QAction* quit = findAction(first, QStringLiteral("Quit"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(QKeySequence::Quit));

    {
        ModalAnswerer answers;
        answers.pressCode(0);
        quit->trigger();
        EXPECT_EQ(answers.shown().size(), 1u);
        // Cancelling stops the whole Quit: the unchanged window, which would have asked nothing,
        // is still open as well.
        EXPECT_EQ(app->windowCount(), 2);
    }
    ModalAnswerer answers;
    answers.pressCode(2);
    quit->trigger();
    EXPECT_EQ(answers.shown().size(), 1u);
    // The windows are deleted after trigger() has returned, so the count reaches 0 only once the
    // event loop has run.
    EXPECT_TRUE(waitUntil([&] { return app->windowCount() == 0; }));
}

// ---------------------------------------------------------------------------
// Make

TEST_F(WindowTest, MakeExportAndMakeFromFileCheckThePlateAndTheServiceOfTheWindow) {
    // The plate is checked first while the service is connected, then the service while there is
    // something on the plate. Each message thus has one possible cause.
    LoomsteadWindow* window = newWindow();
    {
        ModalAnswerer answers;
        answers.pressCaption(QStringLiteral("&OK")).pressCaption(QStringLiteral("&OK"));
        findAction(window, "Make It")->trigger();
        findAction(window, "Export...")->trigger();
        EXPECT_EQ(titles(answers),
                  QStringList({"There's nothing on the plate", "There's nothing on the plate"}));
    }
    window->addFile(boxFile("a.stl"));
    standin.stop();
    // The application notices the lost service through its event loop. Going on before that could
    // still find it connected.
    ASSERT_TRUE(waitUntil([&] { return !app->brindlexQt().isConnected(); }));
    ModalAnswerer answers;
    answers.pressCaption(QStringLiteral("&OK")).pressCaption(QStringLiteral("&OK"));
    window->showExportDialog();
    findAction(window, "Make from File...")->trigger();
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.shown()[0].text, "No connection to background service");
    EXPECT_EQ(answers.shown()[1].title, "Service Error");
}

// ---------------------------------------------------------------------------
// Failed jobs

TEST_F(WindowTest, OnlyFailedPrintsExportsAndSlicesAreReported) {
    // The window is not used again; it is opened so that the application has one while the
    // failures are reported.
    LoomsteadWindow* window = newWindow();
    (void)window;
    struct Case {
        const char* type;
        const char* conclusion;
        QString title;  // empty: nothing shown
    };
    // A message needs both a failed end and a kind of job the user waits for. Prints that ended or
    // were cancelled stay silent, and so do failed scans and jogs.
    const std::vector<Case> cases = {
        {"PRINT_JOB", "FAILED", "Print of \"cube\" failed"},
        {"SLICE_JOB", "FAILED", "Slice of \"cube\" failed"},
        {"PRINT_JOB", "ENDED", ""},
        {"PRINT_JOB", "CANCELED", ""},
        {"SCAN_JOB", "FAILED", ""},
        {"JOG_JOB", "FAILED", ""},
    };
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.conclusion);
        // Every case gets an id of its own, the first being 11, so that a change cannot meet the
        // finished job of an earlier case.
        ++id;
        Json::Value job(Json::objectValue);
        job["id"] = id;
        job["type"] = c.type;
        job["state"] = "RUNNING";
        job["name"] = "cube";
        job["machine_name"] = "Bench";
        // The job is first made known as running. The report is about the change to stopped that
        // follows, so both steps are needed.
        standin->addJob(job);
        Json::Value stopped(Json::objectValue);
        stopped["state"] = "STOPPED";
        stopped["conclusion"] = c.conclusion;
        stopped["progress"]["name"] = "slicing";
        stopped["progress"]["progress"] = 40;
        stopped["failure"]["exception"] = "out of plastic";
        stopped["failure"]["code"] = 7;
        stopped["failure"]["slicerlog"] = "log text";
        testsupport::LogCapture log;
        ModalAnswerer answers;
        if (!c.title.isEmpty()) answers.pressCaption(QStringLiteral("&OK"));
        standin->changeJob(id, stopped);
        // Lets the change arrive. For the silent cases this matters most: without it, seeing no
        // dialog would prove nothing.
        printertest::settle(app->brindlexQt());
        if (c.title.isEmpty()) {
            EXPECT_TRUE(answers.shown().empty());
            continue;
        }
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.last().title, c.title);
        EXPECT_EQ(answers.last().text, "See Loomstead log for more information.");
        // The message sends the reader to the log, so the log must hold the details: the step with
        // its per cent, the failure with its code and, on a new line, the slicer's own text.
        EXPECT_TRUE(log.contains("Job failed: id=" + std::to_string(id) +
                                 ", progress=(slicing 40%), failure=(out of plastic 7)\nlog text"));
    }
}

// ---------------------------------------------------------------------------
// Actions and menus

TEST_F(WindowTest, MenusHoldTheirEntriesInOrderWithTheirKeys) {
    LoomsteadWindow* window = newWindow();
    QStringList bar;
    std::map<QString, QMenu*> menus;
    for (QAction* action : window->menuBar()->actions()) {
        bar << action->text();
        menus[action->text()] = action->menu();
    }
    // Stops the test when the number of menus is wrong, since the entries below are read by their
    // position.
    ASSERT_EQ(bar.size(), 6);
    EXPECT_EQ(bar[0], "&File");
    EXPECT_EQ(bar[1], "&Edit");
    EXPECT_EQ(bar[2], "&View");
    EXPECT_EQ(bar[4], "&Services");
    EXPECT_EQ(bar[5], "&Help");
    EXPECT_EQ(menuEntries(menus["&File"]),
              QStringList({"New", "-", "Open", "Add", "Recent", "Examples", "-", "Close", "Save",
                           "Save As", "Export...", "-", "Make It", "Make from File..."}));
    EXPECT_EQ(menuEntries(menus["&Edit"]),
              QStringList({"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Duplicate", "Delete", "-",
                           "Select All", "Deselect All", "-", "Auto Layout All", "-", "Settings"}));
    EXPECT_EQ(menuEntries(menus["&Services"]),
              QStringList({"Stop Background Service", "Restart Background Service",
                           "Show Background Service Log"}));
    EXPECT_EQ(menuEntries(menus["&Help"]), QStringList({"Quick Help", "Online Help", "About"}));

    // Pairs built from a standard key such as Print or SaveAs follow the platform's own keys, the
    // others are fixed. The empty sequence for "Add" checks that it has no shortcut.
    const std::vector<std::pair<QString, QKeySequence>> keys = {
        {"Duplicate", QKeySequence(QStringLiteral("Ctrl+D"))},
        {"Deselect All", QKeySequence(QStringLiteral("Ctrl+Shift+A"))},
        {"Make from File...", QKeySequence(QStringLiteral("Ctrl+Alt+P"))},
        {"Auto Layout All", QKeySequence(QStringLiteral("Ctrl+L"))},
        {"Scene Hierarchy", QKeySequence(QStringLiteral("Shift+F8"))},
        {"Font Test", QKeySequence(QStringLiteral("Shift+F7"))},
        {"Gallerion API Widget", QKeySequence(QStringLiteral("Shift+F10"))},
        {"Make It", QKeySequence(QKeySequence::Print)},
        {"Save As", QKeySequence(QKeySequence::SaveAs)},
        {"Select All", QKeySequence(QKeySequence::SelectAll)},
        {"View", QKeySequence(QStringLiteral("L"))},
        {"Object", QKeySequence(QStringLiteral("O"))},
        {"Add", QKeySequence()},
    };
    for (const auto& [text, key] : keys) {
        QAction* action = findAction(window, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        EXPECT_EQ(action->shortcut(), key) << text.toStdString();
    }
    // shortcut() would give only the first key, so an action with two is compared by its whole
    // list, in which the order counts.
    EXPECT_EQ(findAction(window, "Rotate")->shortcuts(),
              QList<QKeySequence>({QKeySequence("R"), QKeySequence("T")}));

    // Perspective and Orthographic exclude each other.
    QAction* perspective = findAction(window, "Perspective");
    QAction* orthographic = findAction(window, "Orthographic");
    EXPECT_TRUE(perspective->isChecked());
    orthographic->trigger();
    EXPECT_FALSE(perspective->isChecked());
    perspective->trigger();
    EXPECT_FALSE(orthographic->isChecked());
}

// Real key presses are sent to the window, so this covers the way from the key through the
// shortcut to the mode, not only the keys listed for the action.
TEST_F(WindowTest, TAndRBothChooseTheRotateMode) {
    LoomsteadWindow* window = newWindow();
    QApplication::setActiveWindow(window);
    // Shortcuts of a window work only while it is active, and becoming active takes the event loop
    // some time.
    ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
    for (Qt::Key key : {Qt::Key_T, Qt::Key_M, Qt::Key_R}) {
        // Starts each key from the same mode. Otherwise the last key, R, could pass merely because
        // an earlier key had left the rotate mode on.
        window->eventHandler()->switchToCameraMode();
        QTest::keyClick(window, key);
        EXPECT_EQ(window->eventHandler()->mode(), key == Qt::Key_M
                                                      ? EditorEventHandler::TranslateMode
                                                      : EditorEventHandler::RotateMode)
            << key;
    }
}

// The window is open before the preferences change, so the menu must update itself and not only
// fill when it is built.
TEST_F(WindowTest, RecentMenuFollowsThePreferencesAndAddsTheChosenFile) {
    LoomsteadWindow* window = newWindow();
    QMenu* recent = submenu(window->menuBar()->actions().first()->menu(), "Recent");
    ASSERT_NE(recent, nullptr);
    EXPECT_FALSE(recent->isEnabled());
    EXPECT_TRUE(recent->actions().isEmpty());

    const QString a = boxFile("cube.stl");
    QDir().mkpath(QString::fromStdString(files.filePath("other")));
    // The same file name in another folder. Both entries then read "cube.stl", and only the tool
    // tip with the full path tells them apart.
    const QString b = QString::fromStdString(
        files.write("other/cube.stl", scenetest::boxStl({0, 0, 0}, {10, 10, 10})));
    app->preferences()->addRecentFile(a);
    app->preferences()->addRecentFile(b);
    ASSERT_TRUE(recent->isEnabled());
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions()[0]->text(), "cube.stl");
    EXPECT_EQ(recent->actions()[1]->text(), "cube.stl");
    EXPECT_EQ(recent->actions()[0]->toolTip(), b);
    EXPECT_EQ(recent->actions()[1]->toolTip(), a);

    // Entry 1 is the older file, a, since the list has the newest first. The untouched window
    // takes it and shows its name as the title.
    recent->actions()[1]->trigger();
    ASSERT_TRUE(apptest::waitForLoadedFiles());
    EXPECT_EQ(window->scene()->meshLeaves().size(), 1);
    EXPECT_EQ(window->windowFilePath(), "cube.stl");
}

// The folder is filled before the window opens, with one item for each rule of the menu: empty
// folders, nested folders, models, texts, a suffix in capitals and a link.
TEST_F(WindowTest, ExamplesMenuListsFoldersModelsAndTextsAndNeverFollowsLinks) {
    const QString examples = thingsDirectoryAbsolutePath() + "/Examples";
    QDir().mkpath(examples + "/empty");
    // "nested" holds nothing but an empty folder. It is listed because it has an entry, while the
    // menu below it stays empty because "inner-empty" has none.
    QDir().mkpath(examples + "/nested/inner-empty");
    QDir().mkpath(examples + "/texts");
    const auto write = [&](const QString& name, const std::string& bytes) {
        QFile file(examples + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    };
    write("b.stl", scenetest::boxStl({-10, -10, 0}, {10, 10, 20}));
    // An empty file is no valid thing, yet it is listed: the menu goes by the name and does not
    // read the contents.
    write("A.zaziv", "");
    write("notes.txt", "notes");
    // Two dots show where a text's title is cut: at the first one, so the entry reads "Read" and
    // not "Read.Me".
    write("Read.Me.txt", "read me");
    write("GUIDE.TXT", "guide");
    write("texts/readme.txt", "readme");
    // The link leads back to the folder it lies in. A menu that followed it would list the same
    // folder inside itself without end.
    ASSERT_TRUE(QFile::link(examples, examples + "/loop"));

    LoomsteadWindow* window = newWindow();
    QMenu* menu = submenu(window->menuBar()->actions().first()->menu(), "Examples");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    // Folders come first, then the files with their suffix, sorted without regard to capitals,
    // then the texts by title. "GUIDE.TXT" stands among the files with its suffix, so only a
    // lower-case .txt makes a text.
    EXPECT_EQ(menuEntries(menu), QStringList({"nested", "texts", "A.zaziv", "b.stl", "GUIDE.TXT",
                                              "-", "notes", "Read"}));
    EXPECT_TRUE(menuEntries(submenu(menu, "nested")).isEmpty());
    EXPECT_EQ(menuEntries(submenu(menu, "texts")), QStringList({"readme"}));

    // Position 3 follows "nested", "texts" and "A.zaziv".
    menu->actions()[3]->trigger();  // b.stl
    ASSERT_TRUE(apptest::waitForLoadedFiles());
    EXPECT_EQ(window->scene()->meshLeaves().size(), 1);
    submenu(menu, "texts")->actions()[0]->trigger();
    // Choosing a text shows it in a dialog that belongs to the window, and adds nothing to the
    // scene.
    EXPECT_EQ(window->findChildren<QDialog*>().size(), 1);
}

// No Examples folder is made here. The entry must remain in the File menu all the same, so that
// the order of the entries does not depend on the disk.
TEST_F(WindowTest, WithoutAnExamplesFolderTheMenuIsThereButDisabled) {
    LoomsteadWindow* window = newWindow();
    QMenu* menu = submenu(window->menuBar()->actions().first()->menu(), "Examples");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_TRUE(menu->actions().isEmpty());
}

// ---------------------------------------------------------------------------
// Layout

// The widgets laid over the window's view, bottom to top.
template <typename T>
QList<T*> overViewOf(LoomsteadWindow* window) {
    QList<T*> found;
    // Ascending order returns the lowest item first, so a position in the result is a height in
    // the stack. Items that hold no widget, or one of another type, are left out by the two casts.
    for (QGraphicsItem* item : viewOf(window)->assemblyScene()->items(Qt::AscendingOrder)) {
        if (auto proxy = dynamic_cast<QGraphicsProxyWidget*>(item)) {
            if (auto widget = dynamic_cast<T*>(proxy->widget())) found << widget;
        }
    }
    return found;
}

// Showing the panel is what sets the stored mark, so the second window already finds it set. The
// rest of the test is about what lies above what in the first window.
TEST_F(WindowTest, OnlyTheFirstWindowOfTheFirstRunShowsTheWelcomePanel) {
    ASSERT_FALSE(app->preferences()->firstRunMessageShown());
    LoomsteadWindow* first = newWindow();
    ASSERT_NE(viewOf(first), nullptr);
    EXPECT_EQ(overViewOf<FirstRunMessage>(first).size(), 1);
    EXPECT_TRUE(app->preferences()->firstRunMessageShown());
    LoomsteadWindow* second = newWindow();
    EXPECT_TRUE(overViewOf<FirstRunMessage>(second).isEmpty());

    // The overlay, then the help sheet above it (hidden until asked for),
    // then the welcome panel on top.
    const QList<QWidget*> layers = overViewOf<QWidget>(first);
    ASSERT_EQ(overViewOf<CheatSheet>(first).size(), 1);
    CheatSheet* help = overViewOf<CheatSheet>(first).first();
    const int overlay = layers.indexOf(viewOf(first)->overlayWidget());
    // A widget that is not found has the index -1, which would pass as lying below all others in
    // the comparison that follows.
    ASSERT_GE(overlay, 0);
    EXPECT_LT(overlay, layers.indexOf(help));
    EXPECT_LT(layers.indexOf(help), layers.indexOf(overViewOf<FirstRunMessage>(first).first()));
    EXPECT_FALSE(help->isVisible());
    overlayButton(first, "Help!")->click();
    EXPECT_TRUE(help->isVisible());
}

// Each button over the view stands for an action of the window, so the test clicks the buttons and
// watches for what the actions do.
TEST_F(WindowTest, ButtonsOverTheViewTriggerTheirActions) {
    LoomsteadWindow* window = newWindow();
    QStringList texts, toolTips;
    for (const char* text :
         {"Add", "Make", "Save", "Help!", "Look", "Move", "Scale", "Turn", "Object"}) {
        LayeredButton* b = overlayButton(window, text);
        ASSERT_NE(b, nullptr) << text;
        toolTips << b->toolTip();
    }
    // Only the first five tool tips are compared in full. For the remaining buttons the loop above
    // checks that they exist.
    EXPECT_EQ(toolTips.mid(0, 5),
              QStringList({"Add an object", "Make It", "Save this", "I need help",
                           "Change my view [L]\nClick twice for more options"}));

    // Save on an untitled document asks for a name; Make on an empty plate
    // says there is nothing to make.
    ScriptedFileDialogs dialogs;
    dialogs.cancel();
    overlayButton(window, "Save")->click();
    // The dialog alone shows that the click reached the save; it is cancelled, so nothing is
    // written.
    EXPECT_EQ(dialogs.calls().size(), 1u);
    ModalAnswerer answers;
    answers.pressCaption(QStringLiteral("&OK"));
    overlayButton(window, "Make")->click();
    EXPECT_EQ(titles(answers), QStringList({"There's nothing on the plate"}));

    // The Look button starts checked; clicking the current tool again opens
    // or closes its popout.
    PopoutGroup* tools = viewOf(window)->overlayWidget()->findChild<PopoutGroup*>();
    ASSERT_NE(tools, nullptr);
    // Button and action differ at the start: the button is checked as the current tool, while its
    // action is not. Code that asks for the current tool must therefore use the group and not the
    // action's checked state.
    EXPECT_TRUE(overlayButton(window, "Look")->isChecked());
    EXPECT_FALSE(findAction(window, "View")->isChecked());
    EXPECT_EQ(tools->currentAction(), findAction(window, "View"));
    // Whether the popout starts open is not fixed by the test. It notes the state, and two clicks
    // must turn it over and back again.
    const bool open = tools->holder()->isPopoutShown();
    overlayButton(window, "Look")->click();
    EXPECT_NE(tools->holder()->isPopoutShown(), open);
    overlayButton(window, "Look")->click();
    EXPECT_EQ(tools->holder()->isPopoutShown(), open);

    // A mode chosen by its key checks its button.
    findAction(window, "Move")->trigger();
    EXPECT_TRUE(overlayButton(window, "Move")->isChecked());
    EXPECT_EQ(window->eventHandler()->mode(), EditorEventHandler::TranslateMode);
}

// The place is stored when a window closes, so the first one has to be gone before the next is
// opened.
TEST_F(WindowTest, ANewWindowOpensWhereTheLastOneClosed) {
    QPointer<LoomsteadWindow> window = newWindow();
    window->move(140, 120);
    // The window system may carry out the move later. Closing before that could store the old
    // place.
    ASSERT_TRUE(waitUntil([&] { return window->pos() == QPoint(140, 120); }));
    window->close();
    ASSERT_TRUE(waitUntil([&] { return window.isNull(); }));
    ASSERT_FALSE(app->preferences()->lastWindowGeometry().isEmpty());

    LoomsteadWindow* next = newWindow();
    EXPECT_TRUE(waitUntil([&] { return next->pos() == QPoint(140, 120); })) << next->pos().x();
    EXPECT_EQ(next->size(), QSize(1024, 768));
}

// The help must not break into the edit that causes it: it waits for the event loop, when the
// change to the scene is complete.
TEST_F(WindowTest, TheDualExtrusionHelpComesAfterTheEditThatMadeTheSceneDual) {
    LoomsteadWindow* window = newWindow(boxFile("a.stl"));
    window->addFile(boxFile("b.stl", {30, -10, 0}, {50, 10, 10}));
    ModalAnswerer answers;
    answers.reject();
    window->scene()->selectNodes({window->scene()->partsRoot()->children().first()});
    // Only the first of the two parts gets the left toolhead. The other keeps its own, and two
    // toolheads in use make the scene dual.
    window->scene()->setSelectionToolheads(LEFT_TOOLHEAD);
    ASSERT_TRUE(window->scene()->isDualExtrusion());
    // Taken before the event loop has run again: the scene is dual already, but no dialog has
    // opened from inside the edit.
    EXPECT_TRUE(answers.shown().empty());
    ASSERT_TRUE(answers.waitForShown(1));
    EXPECT_EQ(answers.last().title, "Dual Extrusion");
}

// ---------------------------------------------------------------------------
// Diagnostics

TEST_F(WindowTest, DiagnosticDialogsOpenAnewEachTimeAndGoWithTheWindow) {
    QPointer<LoomsteadWindow> window = newWindow();
    // Triggered twice on purpose. The second call must open another dialog and not bring the first
    // to the front, which makes three with the font test.
    findAction(window, "Scene Hierarchy")->trigger();
    findAction(window, "Scene Hierarchy")->trigger();
    findAction(window, "Font Test")->trigger();
    // Guarded pointers, because the dialogs are looked at again after the window has gone. They
    // turn null on deletion, where plain ones would dangle.
    QList<QPointer<QDialog>> dialogs;
    for (QDialog* dialog : window->findChildren<QDialog*>()) dialogs << dialog;
    ASSERT_EQ(dialogs.size(), 3);
    QStringList dialogTitles;
    for (QDialog* dialog : dialogs) dialogTitles << dialog->windowTitle();
    dialogTitles.sort();
    EXPECT_EQ(dialogTitles, QStringList({"Font Test", "Scene Hierarchy", "Scene Hierarchy"}));
    for (QDialog* dialog : dialogs) {
        EXPECT_TRUE(dialog->isVisible());
        if (dialog->windowTitle() == "Scene Hierarchy") {
            ASSERT_NE(dialog->findChild<SceneHierarchyView*>(), nullptr);
            EXPECT_EQ(dialog->findChild<SceneHierarchyView*>()->toolTip(),
                      "You are extraordinarily unlikely\nto be eaten by a Vantrell Slicer");
        }
        // The dialogs must leave the window usable beside them. It is also what lets the test
        // trigger one after another without an answerer.
        EXPECT_FALSE(dialog->isModal());
        if (dialog->windowTitle() == "Font Test") {
            EXPECT_EQ(dialog->findChildren<QLabel*>().size(), 7);
        }
    }
    window->close();
    ASSERT_TRUE(waitUntil([&] { return window.isNull(); }));
    // The dialogs are children of the window, so Qt deletes them with it and none may stay behind
    // on the screen.
    for (const auto& dialog : dialogs) EXPECT_TRUE(dialog.isNull());
}

}  // namespace
