// The scanner program from its command line to its end, run in the test's
// process on the test run's X server against the service stand-in: its one
// window with title, size, menus and the actions it enables; the step it
// starts with; the close tests asked before the window closes or the program
// quits; and the what's-new rule.

#include <scan/context.h>
#include <scan/program_texts.h>
#include <scan/settings.h>
#include <scan/side_bar.h>
#include <scan/velmarine_application.h>
#include <scan/velmarine_selection.h>
#include <scan/velmarine_start_up.h>
#include <scan/velmarine_style.h>
#include <scan/window.h>
#include "controller/editor_event_handler.h"
#include "core/preferences.h"
#include "view/close_handler.h"
#include "view/editorwindow/editor_gl_widget.h"

#include <app_support/application_under_test.h>
#include <app_support/program_home.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/refusing_port.h>
#include <testsupport/scoped_env.h>
#include <testsupport/standin.h>

#include <brindlex-ui/service/brindlex_qt.h>
#include <viewkit/azimuth_zenith_controller.h>

#include <json/value.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Step = Scan::SideBar::Step;
using standin::Scenario;

// A calibrated scanner brings the program to the Preset step. In the test that attaches one later,
// the same field set to false leads to NewVelmarine.
Scenario withScanner(bool calibrated) {
    Json::Value scanner(Json::objectValue);
    scanner["user_calibration"] = calibrated;
    return Scenario::withScanner(scanner);
}

// Works on a copy, so the caller's object keeps its fields. The port is the one the tests also
// name when they attach and detach the scanner.
Json::Value withPort(Json::Value scanner) {
    scanner["port_name"] = "ttyACM0";
    return scanner;
}

// Looks the windows up afresh on each call and keeps no pointer, so it can be asked before the
// program has made its window, when the list is empty. The cast drops top-level widgets of other
// kinds.
std::vector<Scan::Window*> scannerWindows() {
    std::vector<Scan::Window*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Scan::Window*>(widget)) windows.push_back(window);
    }
    return windows;
}

// The menu bar's menus, each with its entries ("—" for a separator).
std::vector<std::pair<std::string, std::vector<std::string>>> menus(QMainWindow& window) {
    std::vector<std::pair<std::string, std::vector<std::string>>> all;
    for (QAction* menuAction : window.menuBar()->actions()) {
        std::vector<std::string> entries;
        for (QAction* action : menuAction->menu()->actions()) {
            entries.push_back(action->isSeparator() ? "—" : action->text().toStdString());
        }
        all.emplace_back(menuAction->text().toStdString(), entries);
    }
    return all;
}

// Searches the menus first and then the actions added to the window itself, where entries that no
// menu holds are found. The text has to match exactly, ampersand included. The result is null when
// nothing matches, so callers that use it at once rely on the entry being there.
QAction* action(QMainWindow& window, const QString& text) {
    for (QAction* menuAction : window.menuBar()->actions()) {
        for (QAction* a : menuAction->menu()->actions()) {
            if (a->text() == text) return a;
        }
    }
    for (QAction* a : window.actions()) {
        if (a->text() == text) return a;
    }
    return nullptr;
}

// Which entries of the texts are enabled, in the same order.
std::vector<bool> enabled(QMainWindow& window, const std::vector<QString>& texts) {
    std::vector<bool> states;
    for (const QString& text : texts) {
        QAction* a = action(window, text);
        // An entry that is not found counts as disabled, so the result keeps one place for each
        // text.
        states.push_back(a && a->isEnabled());
    }
    return states;
}

// The second entry is looked up by the text it has while the context holds no remote ID; with one
// set, "View on Gallerion" is found.
const std::vector<QString> kSavedScanEntries = {"&Save As", "Share on Gallerion",
                                                "&Open in Loomstead"};
// Tests compare the states of these entries with a vector of five equal values, so a change in
// their number has to be made there too.
const std::vector<QString> kScannerEntries = {"Calibrate &Camera", "Calibrate &Turntable/Lasers",
                                              "&Align Lasers", "&Update Firmware", "&New Scan"};

// Whether the side bar's running step is that one.
bool runs(Scan::Window& window, Step step) {
    // There may be no current step, hence the null check first. Being current is not enough: the
    // step must also be running, and it must be the very object the side bar holds for that step.
    Scan::StepWidget* current = window.sideBar().currentStep();
    return current && current->isRunning() && current == window.sideBar().step(step);
}

struct ProgramRun {
    int exitCode = -1;
    std::vector<std::string> seen;
};

// Runs the scanner program's main function with the arguments; `inLoop`
// runs once its own event loop runs and looks at its one window. Closing the
// windows then ends the program.
int runVelmarine(const std::vector<std::string>& arguments,
                 std::function<void(Scan::Window&)> inLoop) {
    // The lambda without a body of checks at the end tells when a scanner window is on the screen;
    // the one before it looks at that window and then closes everything.
    return apptest::runProgramMain(
        &Scan::velmarineMain, "velmarine", arguments,
        [] { QSettings().setValue(QStringLiteral("skipUpdateCheck"), true); },
        [inLoop] {
            const std::vector<Scan::Window*> windows = scannerWindows();
            // An EXPECT and not an ASSERT, because an ASSERT would leave the lambda before
            // closeAllWindows() and the program would go on running. An ASSERT inside inLoop
            // leaves just inLoop, so the windows are closed in that case too.
            EXPECT_EQ(windows.size(), 1u);
            if (!windows.empty() && inLoop) inLoop(*windows.front());
            apptest::closeAllWindows();
        },
        [] { return !scannerWindows().empty() && scannerWindows().front()->isVisible(); });
}

TEST(VelmarineProgram, StartsOneWindowOnTheServiceWithItsMenusAndEndsWhenItCloses) {
    testsupport::Standin standin(withScanner(true));
    testsupport::ScopedEnv env;
    env.set("BRINDLEX_SOCKET", standin.address());
    // Set as soon as the callback starts and checked after the program has ended. If the callback
    // never ran, its checks would be skipped without a failure, and this flag reveals that.
    bool looked = false;
    // File arguments are ignored; an option after one is not read.
    const int exitCode =
        runVelmarine({"--log-level=spam", "scan.stl", "--help"}, [&](Scan::Window& window) {
            looked = true;
            EXPECT_EQ(window.windowTitle(), "Loomstead for Velmarine");
            EXPECT_EQ(window.size(), QSize(1024, 768));
            EXPECT_FALSE(window.windowIcon().isNull());
            const QString sheet = qApp->styleSheet();
            EXPECT_TRUE(sheet.contains("#flatButton")) << sheet.left(200).toStdString();
            EXPECT_FALSE(sheet.contains("$("));
            EXPECT_TRUE(sheet.contains("padding-top: 0.55em"));

            using Entries = std::vector<std::string>;
            // Compares the whole menu bar, with order and separators, so an entry added, moved or
            // renamed in the program has to be changed here as well.
            EXPECT_EQ(
                menus(window),
                (std::vector<std::pair<std::string, Entries>>{
                    {"&File",
                     {"&Save As", "—", "Share on Gallerion", "&Open in Loomstead", "—", "&Settings",
                      "&Quit"}},
                    {"&View", {"Home View", "Top View", "Side View", "Front View"}},
                    {"&Scanner",
                     {"Calibrate &Camera", "Calibrate &Turntable/Lasers", "&Align Lasers", "—",
                      "&Update Firmware", "—", "&New Scan"}},
                    {"S&ervices", {"Restart Background Service", "Show Background Service Log"}},
                    {"&Help", {"&Online Help", "&About"}},
                }));
            // This entry is in none of the menus listed above; action() finds it among the
            // window's own actions, where it is reached by its shortcut.
            QAction* troubleshooting = action(window, "Show Troubleshooting Dialog");
            ASSERT_NE(troubleshooting, nullptr);
            EXPECT_EQ(troubleshooting->shortcut(), QKeySequence("Ctrl+J"));
            EXPECT_EQ(action(window, "&Save As")->shortcut(), QKeySequence(QKeySequence::Save));
            EXPECT_EQ(action(window, "&New Scan")->shortcut(), QKeySequence(QKeySequence::New));

            // Nothing saved yet; the scanner is there and calibrated.
            EXPECT_EQ(enabled(window, kSavedScanEntries), (std::vector<bool>{false, false, false}));
            // The service's answers come through the event loop, so the step is waited for. The
            // scanner's entries are read only after that, when the scanner is known.
            ASSERT_TRUE(testsupport::qt::waitUntil([&] { return runs(window, Step::Preset); }));
            EXPECT_EQ(enabled(window, kScannerEntries), std::vector<bool>(5, true));
        });
    EXPECT_TRUE(looked);
    EXPECT_EQ(exitCode, 0);
    // Read after the program has ended, so the closing message is in it. The files are sorted by
    // name and the last one is taken. Where there is no file, or it cannot be opened, the text is
    // empty and the searches below fail.
    const std::string log = [] {
        QDir logs(QDir::home().filePath("My Things/Logs"));
        const QStringList files = logs.entryList({"Velmarine-*.log"}, QDir::Files, QDir::Name);
        if (files.isEmpty()) return std::string();
        QFile file(logs.filePath(files.last()));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }();
    EXPECT_NE(log.find("Using address from environment: " + standin.address()), std::string::npos)
        << log;
    EXPECT_NE(log.find("Loading style sheet: :/velmarine/style.css"), std::string::npos);
    EXPECT_NE(log.find("Closing scan window"), std::string::npos);
}

TEST(VelmarineProgram, WithoutAScannerTheScannerMenuIsDisabledAndTheConnectStepRuns) {
    testsupport::Standin standin(Scenario::defaults());
    testsupport::ScopedEnv env;
    // A different address from the option's. If the environment won, the program would not be
    // talking to the service the scanner is attached to below, and the wait for the next step
    // would fail.
    env.set("BRINDLEX_SOCKET", "tcp:127.0.0.1:1");
    bool looked = false;
    // The option's address wins over the environment's.
    const int exitCode = runVelmarine({"--socket=" + standin.address()}, [&](Scan::Window& window) {
        looked = true;
        EXPECT_TRUE(runs(window, Step::Connect));
        EXPECT_EQ(enabled(window, kScannerEntries), std::vector<bool>(5, false));
        // The scanner arrives: the menu follows, the router moves on.
        Json::Value scanner(Json::objectValue);
        // Not calibrated, so the router goes to NewVelmarine and not to Preset.
        scanner["user_calibration"] = false;
        standin->attachScanner(Scenario::completeScanner(withPort(scanner), "ttyACM0"));
        ASSERT_TRUE(testsupport::qt::waitUntil([&] { return runs(window, Step::NewVelmarine); }));
        EXPECT_EQ(enabled(window, kScannerEntries), std::vector<bool>(5, true));
        // The same port name as at attaching. Losing the scanner has to disable all five entries
        // again, which also takes a turn through the event loop.
        standin->detachScanner("ttyACM0");
        ASSERT_TRUE(testsupport::qt::waitUntil(
            [&] { return enabled(window, kScannerEntries) == std::vector<bool>(5, false); }));
    });
    EXPECT_TRUE(looked);
    EXPECT_EQ(exitCode, 0);
}

TEST(VelmarineProgram, ASocketOptionWithoutItsValueFallsBackToTheEnvironment) {
    testsupport::Standin standin(Scenario::defaults());
    testsupport::ScopedEnv env;
    env.set("BRINDLEX_SOCKET", standin.address());
    bool connected = false;
    const int exitCode = runVelmarine({"--socket"}, [&](Scan::Window& window) {
        // Copied out here because the window and its context belong to the running program and are
        // not there to be asked after it has ended.
        connected = window.context().brindlexQt().isConnected();
        // The default scenario has no scanner, so a program that has reached the service stays at
        // Connect.
        EXPECT_TRUE(runs(window, Step::Connect));
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(connected);
}

// One application object and window of the scanner program for a test.
class ScanWindowTest : public ::testing::Test {
protected:
    // Call this once for each application object, after the service address is known. The update
    // check is switched off before the application is built, so the application and its window
    // already find the setting.
    void open(const std::string& address) {
        apptest::prepareProcess();
        QSettings().setValue(QStringLiteral("skipUpdateCheck"), true);
        const apptest::ShownDisplay display;
        app = std::make_unique<Scan::VelmarineApplication>(
            &argc, argv, QString::fromStdString(address), Vantrell::Version(2, 4, 1, 43));
        app->newWindow();
        ASSERT_EQ(app->windows().size(), 1u);
        window = app->windows().front();
    }

    // Closes the windows while the application still exists, then destroys it. The what's-new test
    // also calls this itself at the end of each case, so it has to bear another run with app
    // already empty.
    void TearDown() override {
        apptest::closeAllWindows();
        app.reset();
    }

    // Declared before app, so that it is destroyed after it.
    apptest::ProgramHome home;
    // QApplication keeps using argc and argv for as long as it lives, so they are members declared
    // before app and not locals of open().
    int argc = 1;
    // Nine letters and the closing zero make 10. An array is used because argv needs characters
    // that may be written to.
    char name[10] = "velmarine";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<Scan::VelmarineApplication> app;
    Scan::Window* window = nullptr;
};

// A close test whose answer can be set. It refuses unless allow is set to true, and the quit test
// uses it that way to count the questions of an allowed quit.
class Refusal : public CloseHandler::Test {
public:
    bool allowClose(QWidget* const parent) override {
        // Noted before answering, so refused and allowed questions count alike.
        asked.push_back(parent);
        return allow;
    }
    bool allow = false;
    std::vector<QWidget*> asked;
};

TEST_F(ScanWindowTest, ARefusingCloseTestKeepsTheWindowOpenAndTheProgramRunning) {
    testsupport::Standin standin(withScanner(true));
    open(standin.address());
    // The test holds the owning pointer. The close handler does not keep the object alive, which
    // the reset() further down relies on.
    auto refusal = std::make_shared<Refusal>();
    window->context().closeHandler().add(refusal);
    // Starts after the window is open, so only messages from closing and quitting are counted.
    testsupport::LogCapture log;

    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    action(*window, "&Quit")->trigger();
    // The quit would end the loop: a sentinel shows the loop still runs.
    bool sentinel = false;
    QTimer::singleShot(0, [&] { sentinel = true; });
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return sentinel; }));
    EXPECT_TRUE(window->isVisible());
    // Asked twice, once by close() and once by the quit, with the window as the parent both times.
    EXPECT_EQ(refusal->asked, (std::vector<QWidget*>{window, window}));
    // Counted after both attempts: the quit has messages of its own and does not go through the
    // window's closing messages a second time.
    EXPECT_EQ(log.messagesContaining("Maybe closing scan window...").size(), 1u);
    EXPECT_EQ(log.messagesContaining("User canceled close").size(), 1u);
    EXPECT_EQ(log.messagesContaining("Maybe quitting...").size(), 1u);
    EXPECT_EQ(log.messagesContaining("User canceled quit").size(), 1u);

    // A test whose owner dropped it is no longer asked.
    refusal.reset();
    // The same call that was refused at the start now succeeds, and the only thing changed is that
    // the test object is gone.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(log.messagesContaining("Closing scan window").size(), 1u);
}

TEST_F(ScanWindowTest, AnAllowedQuitEndsTheEventLoop) {
    testsupport::Standin standin(withScanner(true));
    open(standin.address());
    auto allowing = std::make_shared<Refusal>();
    allowing->allow = true;
    window->context().closeHandler().add(allowing);
    testsupport::LogCapture log;
    // Queued before exec(), so it runs inside the loop. Triggered directly, the quit would come
    // before there was a loop to end.
    QTimer::singleShot(0, [&] { action(*window, "&Quit")->trigger(); });
    EXPECT_EQ(app->exec(), 0);
    // One question for the whole quit: closing the window on the way out does not ask again.
    EXPECT_EQ(allowing->asked.size(), 1u);
    EXPECT_EQ(log.messagesContaining("Quitting").size(), 1u);
}

TEST_F(ScanWindowTest, AnUnreachableServiceShowsTheUnavailableStepUntilItAnswers) {
    testsupport::Standin standin(Scenario::defaults());
    // Stopped after it was made, so there is an address to give to the program although nothing
    // answers there yet; start() below brings the service back.
    standin.stop();
    open(standin.address());
    // Not waited for: the failed connection is already known when open() returns.
    ASSERT_TRUE(runs(*window, Step::ServiceUnavailable));
    auto* stack = window->findChild<QStackedWidget*>(QString(), Qt::FindChildrenRecursively);
    ASSERT_NE(stack, nullptr);
    // Compares the class by its name, namespace included, and as text; comparing the two pointers
    // would say nothing about the letters.
    EXPECT_STREQ(stack->currentWidget()->metaObject()->className(), "Scan::CentralImageWidget");

    // The button is found by its text and clicked while the service is still down. The service
    // answers only after start(), and with no scanner in the scenario the next step is Connect.
    for (QPushButton* button :
         window->sideBar().step(Step::ServiceUnavailable)->findChildren<QPushButton*>()) {
        if (button->text() == "Restart Service") button->click();
    }
    standin.start();
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return runs(*window, Step::Connect); }));
}

TEST_F(ScanWindowTest, TheViewMenuFollowsThePageShownAndASavedScanEnablesItsEntries) {
    testsupport::Standin standin(Scenario::defaults());
    open(standin.address());
    // The program's style (the style sheet, which wraps it, is not set
    // here).
    EXPECT_NE(qobject_cast<Scan::VelmarineStyle*>(QApplication::style()), nullptr);
    // The camera of the 3D view starts at its home, looking at the turntable.
    auto* view3D = window->findChild<EditorGLWidget*>();
    ASSERT_NE(view3D, nullptr);
    const Vantrell::AzimuthZenithController& camera =
        view3D->eventHandler()->azimuthZenithController();
    // The start values are written out here, so a changed home position has to be changed in this
    // test too. The numbers are single precision, hence the float comparison.
    EXPECT_FLOAT_EQ(camera.zenith(), -5);
    EXPECT_FLOAT_EQ(camera.zoom(), 0.15f);
    EXPECT_EQ(camera.translation(), QVector3D(0, -15, -100));

    const std::vector<QString> view = {"Home View", "Top View", "Side View", "Front View"};
    // Emitting the context's signals changes the page without running any step of the side bar.
    // Only the 3D view has directions to choose from, so the entries are off for the picture and
    // the camera, and the return at the end shows that they come back.
    emit window->context().showView3D();
    EXPECT_EQ(enabled(*window, view), std::vector<bool>(4, true));
    emit window->context().showInstructionalImage(QPixmap(8, 8));
    EXPECT_EQ(enabled(*window, view), std::vector<bool>(4, false));
    emit window->context().showCameraWidget();
    EXPECT_EQ(enabled(*window, view), std::vector<bool>(4, false));
    emit window->context().showView3D();
    EXPECT_EQ(enabled(*window, view), std::vector<bool>(4, true));

    // The test makes no file of this name: a path that is not empty is enough to enable the
    // entries, and an empty one disables them again below.
    window->setLastScanArchivePath("/tmp/scan.zaziv");
    EXPECT_EQ(enabled(*window, kSavedScanEntries), (std::vector<bool>{true, true, true}));
    // An ID turns the entry into "View on Gallerion", and a default-made one turns it back to
    // "Share on Gallerion". The lookup is by text, so finding the entry is the check.
    window->context().setRemoteZazivID(Gallerion::ZazivID(7));
    EXPECT_NE(action(*window, "View on Gallerion"), nullptr);
    window->context().setRemoteZazivID(Gallerion::ZazivID());
    EXPECT_NE(action(*window, "Share on Gallerion"), nullptr);
    window->setLastScanArchivePath(QString());
    EXPECT_EQ(enabled(*window, kSavedScanEntries), (std::vector<bool>{false, false, false}));

    // Without a saved scan the entry only logs why it does nothing.
    testsupport::LogCapture log;
    action(*window, "&Open in Loomstead")->trigger();
    EXPECT_EQ(log.messagesContaining("No previous archive").size(), 1u) << log.text();
}

TEST_F(ScanWindowTest, TheRunningVersionIsRememberedForTheWhatsNewCheck) {
    struct Case {
        const char* name;
        bool firstRun;
        const char* lastRunVersion;  // nullptr: none stored
    };
    const Case cases[] = {
        {"first run", true, nullptr},
        {"update", false, "2.4.0.12"},
        {"same version", false, "2.4.1.43"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A home of its own for each case, so the version stored by one is not found by the next.
        apptest::ProgramHome caseHome;
        {
            // Lives in a block of its own: the destructor of QSettings writes out what is pending
            // before the program reads the settings.
            QSettings settings;
            settings.setValue("Velmarine/firstRun", c.firstRun);
            if (c.lastRunVersion) settings.setValue("Velmarine/lastRunVersion", c.lastRunVersion);
        }
        testsupport::Standin standin(Scenario::defaults());
        open(standin.address());
        EXPECT_EQ(window->context().settings().lastRunVersion.value(), "2.4.1.43");
        // Called by hand because a process can have just one application object at a time, and the
        // next case makes another. It also ends the program before this case's service and home go
        // away.
        TearDown();
    }
}

}  // namespace
