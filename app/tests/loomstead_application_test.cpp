// The printing program's application object: the windows it opens and
// counts, files the desktop asks it to open, the escaping exceptions it
// catches, its about dialog, its menu and what it leaves behind.
#include "shell/loomstead_application.h"
#include <app_support/application_under_test.h>
#include <app_support/test_meshes.h>
#include "model/editor_state.h"
#include "shell/application.h"
#include "view/about_dialog.h"
#include "window/loomstead_window.h"

#include <brindlex-ui/core/temporary_dir.h>
#include <brindlex-ui/service/brindlex_qt.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>
#include <testsupport/refusing_port.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <QAction>
#include <QApplication>
#include <QFileOpenEvent>
#include <QGLWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using apptest::ApplicationUnderTest;
using apptest::editorWindows;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::waitUntil;

std::string refusedAddress(const testsupport::RefusingPort& port) {
    return "tcp:127.0.0.1:" + std::to_string(port.port());
}

// A box model file in a folder of the test.
QString modelFile(const testsupport::TempDir& folder, const std::string& name) {
    // The two corners give a box 20 units long on each axis, standing on z = 0. The path that
    // comes back is what the tests hand to createEditor, openFile or an event.
    return QString::fromStdString(
        folder.write(name, scenetest::boxStl({-10, -10, 0}, {10, 10, 20})));
}

// The names are sorted so that a comparison does not depend on the order in which editorWindows
// lists the windows.
QStringList windowTitles() {
    QStringList titles;
    for (LoomsteadWindow* window : editorWindows()) titles << window->windowFilePath();
    titles.sort();
    return titles;
}

TEST(LoomsteadApplication, ConnectsAtStartAndOpensCountedWindowsOfTheirOwnSize) {
    testsupport::Standin standin;
    ApplicationUnderTest app(standin.address());
    ASSERT_TRUE(app->brindlexQt().isConnected());

    testsupport::TempDir models;
    ModalAnswerer nothingAsked;  // a message here would fail the test
    app->createEditor();
    app->createEditor(modelFile(models, "a.stl"));
    // File names and touched states are read only after this wait, since a model may still be
    // loading when createEditor returns.
    ASSERT_TRUE(apptest::waitForLoadedFiles());
    ASSERT_EQ(editorWindows().size(), 2);
    EXPECT_EQ(app->windowCount(), 2);
    for (LoomsteadWindow* window : editorWindows()) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->size(), QSize(1024, 768));
        EXPECT_EQ(window->parent(), nullptr);
    }
    // Sorting goes by character code, so the capital U comes before the small a.
    EXPECT_EQ(windowTitles(), QStringList({"Untitled.zaziv", "a.stl"}));
    EXPECT_TRUE(nothingAsked.shown().empty());

    // The capture starts after both windows exist. It holds the message about closing, while the
    // creation message further down has to be looked up in the log file.
    testsupport::LogCapture log;
    editorWindows().first()->close();
    // The count is polled, so the test holds whether it drops inside close() or in a later event.
    ASSERT_TRUE(waitUntil([&] { return app->windowCount() == 1; }));
    EXPECT_TRUE(log.contains("LoomsteadWindow close detected by AppModel"));
    EXPECT_NE(apptest::logFileText().find("LoomsteadWindow created"), std::string::npos);
}

TEST(LoomsteadApplication, UnconnectedEveryNewWindowIsFollowedByTheUnavailableMessage) {
    testsupport::RefusingPort nobody;
    ApplicationUnderTest app(refusedAddress(nobody));
    EXPECT_FALSE(app->brindlexQt().isConnected());
    EXPECT_NE(apptest::logFileText().find("Exception : "), std::string::npos);

    QList<QWidget*> parents;
    ModalAnswerer answers;
    // One answer is queued for each expected message before a window opens, because the message is
    // answered while createEditor is still running.
    for (int i = 0; i < 2; ++i) {
        answers.run([&](QWidget* dialog) {
            // The parent is noted before the click, as the dialog may be gone once it is accepted.
            parents << dialog->parentWidget();
            ModalAnswerer::clickCaption(dialog, QStringLiteral("&OK"));
        });
    }
    testsupport::TempDir models;
    app->createEditor(modelFile(models, "a.stl"));
    app->createEditor(modelFile(models, "b.stl"));
    // No wait is needed here: both messages have come and gone by the time the createEditor calls
    // return.
    ASSERT_EQ(answers.shown().size(), 2u);
    for (const auto& shown : answers.shown()) {
        EXPECT_EQ(shown.title, "Background Service Unavailable");
    }
    // Each message belongs to the window just opened, which stays open.
    ASSERT_EQ(parents.size(), 2);
    EXPECT_NE(parents[0], parents[1]);
    for (QWidget* parent : parents)
        EXPECT_TRUE(editorWindows().contains(qobject_cast<LoomsteadWindow*>(parent)));
    EXPECT_EQ(app->windowCount(), 2);
}

TEST(LoomsteadApplication, OpenFileUsesTheFirstUntouchedWindowElseANewOne) {
    testsupport::Standin standin;
    ApplicationUnderTest app(standin.address());
    app->createEditor();
    // This pointer is kept through the test to tell whether a file went into the existing window
    // or into another one.
    LoomsteadWindow* first = editorWindows().first();

    testsupport::TempDir models;
    app->openFile(modelFile(models, "a.stl"));
    ASSERT_TRUE(apptest::waitForLoadedFiles());
    ASSERT_EQ(editorWindows().size(), 1);
    // Loading a.stl ends the untouched state, which is why the next openFile cannot reuse this
    // window and the count goes from 1 to 2.
    EXPECT_FALSE(first->editorState()->isUntouched());
    EXPECT_EQ(first->windowFilePath(), "a.stl");

    app->openFile(modelFile(models, "b.stl"));
    ASSERT_TRUE(apptest::waitForLoadedFiles());
    EXPECT_EQ(app->windowCount(), 2);
    EXPECT_EQ(first->windowFilePath(), "a.stl");
    EXPECT_EQ(windowTitles(), QStringList({"a.stl", "b.stl"}));
}

TEST(LoomsteadApplication, FileOpenEventsOpenLocalFilesAndAreNeverReportedHandled) {
    struct Case {
        const char* name;
        // A raw pointer, because a vector filled from a braced list copies its elements and a
        // unique_ptr cannot be copied. The loop takes ownership of each event when its turn comes.
        QFileOpenEvent* event;
        QString openedTitle;  // empty: nothing opened
        std::vector<std::string> logLines;
    };
    testsupport::TempDir models;
    const QString local = modelFile(models, "cube one.stl");
    // The expected address goes through Qt's own conversion, so the test need not spell out how
    // the space in the file name is written.
    const std::string localUrl = "open url: " + QUrl::fromLocalFile(local).toString().toStdString();
    const std::vector<Case> cases = {
        {"file name",
         new QFileOpenEvent(local),
         "cube one.stl",
         {"Recieved a FileOpenEvent from the OS", localUrl}},
        {"local address",
         new QFileOpenEvent(QUrl::fromLocalFile(local)),
         "cube one.stl",
         {"Recieved a FileOpenEvent from the OS", localUrl}},
        {"web address",
         new QFileOpenEvent(QUrl(QStringLiteral("https://example.org/x.stl"))),
         "",
         {"Recieved a FileOpenEvent from the OS", "open url: https://example.org/x.stl"}},
        {"nothing", new QFileOpenEvent(QString()), "", {"Recieved a FileOpenEvent from the OS"}},
    };
    testsupport::Standin standin;
    ApplicationUnderTest app(standin.address());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // sendEvent leaves ownership with the caller, so the event is freed here at the end of the
        // round.
        std::unique_ptr<QFileOpenEvent> event(c.event);
        // Each round starts with one untouched window and closes it at the end. A local file
        // therefore lands in that window, and the window count stays 1 in all four cases.
        app->createEditor();
        testsupport::LogCapture log;
        // False is expected even for the two cases that do open a file: the result says nothing
        // about whether the event had an effect.
        EXPECT_FALSE(QCoreApplication::sendEvent(&*app, event.get()));
        ASSERT_TRUE(apptest::waitForLoadedFiles());
        ASSERT_EQ(editorWindows().size(), 1);
        // One comparison covers both outcomes: with an empty openedTitle the window has to be
        // untouched, otherwise it has to be touched.
        EXPECT_EQ(editorWindows().first()->editorState()->isUntouched(), c.openedTitle.isEmpty());
        if (!c.openedTitle.isEmpty())
            EXPECT_EQ(editorWindows().first()->windowFilePath(), c.openedTitle);
        EXPECT_EQ(log.messagesContaining("FileOpenEvent"),
                  std::vector<std::string>{"Recieved a FileOpenEvent from the OS"});
        // The first entry of logLines is the receipt message checked above, so it is skipped. The
        // rest is one address line for the web address, and no line at all for the empty file
        // name.
        EXPECT_EQ(log.messagesContaining("open url: "),
                  std::vector<std::string>(c.logLines.begin() + 1, c.logLines.end()));
        apptest::closeAllWindows();
    }

    // As the desktop sends it: posted.
    app->createEditor();
    // postEvent takes ownership of the event, so no smart pointer holds it. Delivery happens in
    // the event loop, hence the wait that follows.
    QCoreApplication::postEvent(&*app, new QFileOpenEvent(local));
    ASSERT_TRUE(waitUntil([] { return !editorWindows().first()->editorState()->isUntouched(); }));
    EXPECT_EQ(app->windowCount(), 1);
}

// Throws from its event handler.
class Thrower : public QObject {
public:
    explicit Thrower(bool standard) : QObject(nullptr), standard(standard) {}
    bool event(QEvent* e) override {
        // Other event types keep their normal handling, so only the test's own events are counted
        // and throw.
        if (e->type() != QEvent::User) return QObject::event(e);
        // Counted before the throw, since nothing after it runs. The test waits on this number.
        ++received;
        if (standard) throw std::runtime_error("event handler failed");
        // An int is not derived from std::exception, so a handler for standard exceptions does not
        // catch it.
        throw 7;
    }
    bool standard;
    int received = 0;
};

TEST(LoomsteadApplication, ExceptionsEscapingAnEventHandlerAreLoggedAndTheProgramRunsOn) {
    testsupport::Standin standin;
    ApplicationUnderTest app(standin.address());
    for (bool standard : {true, false}) {
        SCOPED_TRACE(standard ? "standard" : "other");
        Thrower thrower(standard);
        testsupport::LogCapture log;
        QEvent event(QEvent::User);
        // The handler throws and so returns no value; the false comes from the code that caught
        // the exception.
        EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        // Two deliveries are expected: the one sent directly and the one posted, which arrives
        // through the event loop. Both routes must survive the exception.
        ASSERT_TRUE(waitUntil([&] { return thrower.received == 2; }));
        // The standard exception is logged with its own text. The int carries none, so a fixed
        // line is expected for it.
        const std::string line = standard ? "event handler failed" : "Caught a rabbit";
        ASSERT_EQ(log.messagesContaining(line).size(), 2u) << log.text();
        EXPECT_EQ(log.entries()[0].severity, brindlex::Log::ERROR);
    }
}

TEST(LoomsteadApplication, AboutDialogIsOpenOnceAndMadeAnewAfterItClosed) {
    testsupport::Standin standin;
    ApplicationUnderTest app(standin.address());
    auto aboutDialogs = [] {
        QList<AboutDialog*> found;
        // topLevelWidgets lists hidden widgets as well, so a second dialog that was created but
        // not shown would be counted too.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto about = dynamic_cast<AboutDialog*>(w)) found << about;
        }
        return found;
    };
    app->showAboutDialog();
    app->showAboutDialog();
    ASSERT_EQ(aboutDialogs().size(), 1);
    // A QPointer turns null when its object is deleted. That lets the test see that closing
    // destroys the dialog and does not merely hide it.
    QPointer<AboutDialog> first = aboutDialogs().first();
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    // The program's icon, from the compiled-in resources.
    bool iconShown = false;
    for (QLabel* label : first->findChildren<QLabel*>()) {
        // A label without a picture returns a null pixmap here, so this is checked before the
        // width is read.
        if (label->pixmap() && label->pixmap()->width() == 128) iconShown = true;
    }
    EXPECT_TRUE(iconShown);

    first->close();
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    app->showAboutDialog();
    ASSERT_EQ(aboutDialogs().size(), 1);
    EXPECT_TRUE(aboutDialogs().first()->isVisible());
}

TEST(LoomsteadApplication, FileNewOfTheApplicationMenuOpensAWindow) {
    testsupport::Standin standin;
    ApplicationUnderTest app(standin.address());
    QAction* newAction = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto bar = qobject_cast<QMenuBar*>(widget);
        // Menu bars with a parent are skipped, which leaves the one that stands on its own and is
        // there without any editor window.
        if (!bar || bar->parent()) continue;
        for (QAction* menu : bar->actions()) {
            if (menu->text() != "File" || !menu->menu()) continue;
            for (QAction* action : menu->menu()->actions()) {
                if (action->text() == "New") newAction = action;
            }
        }
    }
    ASSERT_NE(newAction, nullptr);
    EXPECT_EQ(newAction->shortcut(), QKeySequence(QKeySequence::New));
    newAction->trigger();
    // No editor was opened before the trigger, so the count of 1 comes from the menu entry alone.
    EXPECT_EQ(app->windowCount(), 1);
}

TEST(LoomsteadApplication, EndingRemovesTheManagedTemporaryFolders) {
    testsupport::Standin standin;
    QString folder;
    {
        // The inner block ends the application's life before the final check. The path is kept
        // outside as plain text, so it can still be looked up afterwards.
        ApplicationUnderTest app(standin.address());
        folder = TemporaryDir::managedDir().absolutePath();
        ASSERT_TRUE(QDir(folder).exists());
    }
    EXPECT_FALSE(QDir(folder).exists());
}

TEST(LoomsteadApplication, SharedContextFormatAddsAlphaStencilAndMultisampling) {
    const QGLFormat format = defaultGLFormat();
    EXPECT_TRUE(format.alpha());
    EXPECT_TRUE(format.stencil());
    EXPECT_TRUE(format.sampleBuffers());
    // An interval of 1 makes a buffer swap wait for one vertical refresh of the screen.
    EXPECT_EQ(format.swapInterval(), 1);
    // Double buffering, depth, RGBA and direct rendering are on in Qt's stock format too. These
    // checks make sure they are not lost when the other settings are added.
    EXPECT_TRUE(format.doubleBuffer());
    EXPECT_TRUE(format.depth());
    EXPECT_TRUE(format.rgba());
    EXPECT_TRUE(format.directRendering());
}

}  // namespace
