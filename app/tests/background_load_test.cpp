// The printing program's windows with their files read in the background:
// a window shows and answers at once while its file is read, shows the load
// and then the model as an open at once would; a window that goes while its
// file is read drops it; files asked for one after the other come in that
// order. The reads are held by the test (held_reads.h) until it lets them go.
#include "held_reads.h"
#include "scene_fixture.h"
#include "window_controls.h"

#include <app_support/application_under_test.h>
#include <app_support/program_home.h>
#include <app_support/test_meshes.h>

#include "core/preferences.h"
#include "model/editor_state.h"
#include "model/file_loader.h"
#include "model/scene.h"
#include "shell/loomstead_application.h"
#include "view/editorwindow/editor_gl_widget.h"
#include "view/load_progress.h"
#include "window/loomstead_window.h"

#include <zaziv/mesh.h>

#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using apptest::ApplicationUnderTest;
using apptest::editorWindows;
using loadtest::HeldReads;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::waitUntil;

class BackgroundLoadTest : public ::testing::Test {
protected:
    BackgroundLoadTest() : app(standin.address()) { app->fileLoader()->setReadStep(reads.step()); }
    ~BackgroundLoadTest() override {
        for (LoomsteadWindow* window : editorWindows()) {
            window->editorState()->recordModified(false);
        }
        reads.releaseAll();
    }

    QString boxFile(const std::string& name, QVector3D min = {-10, -10, 0},
                    QVector3D max = {10, 10, 20}) {
        return QString::fromStdString(files.write(name, scenetest::boxStl(min, max)));
    }
    // The window opened since `before`.
    static LoomsteadWindow* newOne(const QList<LoomsteadWindow*>& before) {
        for (LoomsteadWindow* window : editorWindows()) {
            if (!before.contains(window)) return window;
        }
        return nullptr;
    }
    // Over the view, with the window's other overlay widgets.
    static const LoadProgress* progressOf(LoomsteadWindow* window) {
        return apptest::viewOf(window)->overlayWidget()->findChild<LoadProgress*>();
    }

    apptest::ProgramHome home;
    testsupport::Standin standin;
    HeldReads reads;
    ApplicationUnderTest app;
    testsupport::TempDir files;
};

TEST_F(BackgroundLoadTest, TheWindowShowsAndAnswersWhileItsFileIsReadThenHasItAsAnOpenAtOnce) {
    const QString path = boxFile("big.stl");
    const ModalAnswerer nothingAsked;
    app->createEditor(path);
    ASSERT_EQ(editorWindows().size(), 1);
    LoomsteadWindow* window = editorWindows().first();
    QSignalSpy loaded(window, &LoomsteadWindow::fileLoaded);
    ASSERT_TRUE(reads.waitUntilHeld(path));

    // Shown, answering, and showing the load, while the import waits.
    EXPECT_TRUE(window->isVisible());
    bool answered = false;
    QTimer::singleShot(0, window, [&] { answered = true; });
    EXPECT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_EQ(reads.waiting(), QStringList({path}));
    EXPECT_TRUE(window->scene()->isEmpty());
    EXPECT_TRUE(window->isLoadingFiles());
    ASSERT_NE(progressOf(window), nullptr);
    EXPECT_TRUE(progressOf(window)->isVisible());
    EXPECT_EQ(progressOf(window)->text(), "Loading big.stl");
    EXPECT_EQ(loaded.count(), 0);

    reads.release(path);
    ASSERT_TRUE(waitUntil([&] { return loaded.count() == 1; }));
    EXPECT_EQ(loaded.first().first().toString(), path);
    EXPECT_FALSE(window->isLoadingFiles());
    EXPECT_FALSE(progressOf(window)->isVisible());

    // The same as opening the file at once in an untitled window.
    app->createEditor();
    LoomsteadWindow* atOnce = newOne({window});
    ASSERT_NE(atOnce, nullptr);
    atOnce->openFile(path);
    for (LoomsteadWindow* w : {window, atOnce}) {
        SCOPED_TRACE(w == window ? "background" : "at once");
        EXPECT_EQ(w->windowFilePath(), "big.stl");
        EXPECT_FALSE(w->isWindowModified());
        EXPECT_FALSE(w->editorState()->isUntouched());
        EXPECT_EQ(w->scene()->meshLeaves().size(), 1);
    }
    EXPECT_EQ(window->scene()->undoNames(), atOnce->scene()->undoNames());
    EXPECT_EQ(scenetest::partPositions(window->scene()), scenetest::partPositions(atOnce->scene()));
    EXPECT_EQ(app->preferences()->recentFilesList().first(), path);
    EXPECT_TRUE(nothingAsked.shown().empty());
}

TEST_F(BackgroundLoadTest, ASecondFileAskedWhileTheFirstLoadsGetsAWindowOfItsOwnAndComesSecond) {
    app->createEditor();
    LoomsteadWindow* first = editorWindows().first();
    const QString a = boxFile("a.stl"), b = boxFile("b.stl");
    // As the desktop's "open with" asks, twice.
    app->openFile(a);
    EXPECT_EQ(app->windowCount(), 1);
    app->openFile(b);
    ASSERT_EQ(app->windowCount(), 2);
    LoomsteadWindow* second = newOne({first});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(app->fileLoader()->pendingPaths(first), QStringList({a}));
    EXPECT_EQ(app->fileLoader()->pendingPaths(second), QStringList({b}));
    ASSERT_NE(progressOf(second), nullptr);
    EXPECT_EQ(progressOf(second)->text(), "Loading b.stl");

    // b is read first but waits for a.
    ASSERT_TRUE(reads.waitUntilHeld(b));
    reads.release(b);
    ASSERT_TRUE(waitUntil([&] { return !reads.waiting().contains(b); }));
    EXPECT_TRUE(second->scene()->isEmpty());
    reads.release(a);
    ASSERT_TRUE(apptest::waitForLoadedFiles());
    EXPECT_EQ(first->windowFilePath(), "a.stl");
    EXPECT_EQ(second->windowFilePath(), "b.stl");
    EXPECT_EQ(first->scene()->meshLeaves().size(), 1);
    EXPECT_EQ(second->scene()->meshLeaves().size(), 1);
    // Newest first: a was recorded before b.
    EXPECT_EQ(app->preferences()->recentFilesList(), QStringList({b, a}));
}

TEST_F(BackgroundLoadTest, AWindowThatGoesWhileItsFileIsReadDropsTheFile) {
    struct Case {
        const char* name;
        std::function<void(LoomsteadWindow*)> end;
    };
    const std::vector<Case> cases = {
        {"closed", [](LoomsteadWindow* window) { window->close(); }},
        {"quit", [](LoomsteadWindow* window) { apptest::findAction(window, "Quit")->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = boxFile(std::string(c.name) + ".stl");
        std::shared_ptr<LibZaziv::Mesh> mesh =
            LibZaziv::Mesh::fromFileName(path.toStdString(), c.name);
        const std::weak_ptr<LibZaziv::Mesh> read = mesh;
        reads.giveMesh(path, std::move(mesh));
        app->createEditor(path);
        ASSERT_EQ(editorWindows().size(), 1);
        QPointer<LoomsteadWindow> window = editorWindows().first();
        ASSERT_TRUE(reads.waitUntilHeld(path));

        // Nothing of the window's asks: its document is untouched.
        const ModalAnswerer nothingAsked;
        c.end(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(window.isNull());
        EXPECT_TRUE(app->fileLoader()->pendingPaths().isEmpty());
        EXPECT_TRUE(nothingAsked.shown().empty());

        // A window opened after it has its own file, and the dropped file
        // is freed (another shape: an equal mesh would be shared).
        const QString next = boxFile(std::string(c.name) + "-next.stl", {-5, -5, 0}, {5, 5, 7});
        app->createEditor(next);
        reads.release(path);
        reads.release(next);
        ASSERT_TRUE(apptest::waitForLoadedFiles());
        ASSERT_EQ(editorWindows().size(), 1);
        EXPECT_EQ(editorWindows().first()->windowFilePath(), QFileInfo(next).fileName());
        EXPECT_EQ(editorWindows().first()->scene()->meshLeaves().size(), 1);
        EXPECT_TRUE(waitUntil([&] { return read.expired(); }));
        apptest::closeAllWindows();
    }
}

}  // namespace
