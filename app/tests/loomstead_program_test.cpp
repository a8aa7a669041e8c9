// The printing program from its command line to its end, run in the test's
// process: which windows open, which address it connects to, what it logs,
// when it shows what is new, and that it ends when its last window closes.
#include <app_support/application_under_test.h>
#include <app_support/program_home.h>
#include <app_support/test_meshes.h>
#include "window/loomstead_window.h"

#include <testsupport/qt/modal_answerer.h>
#include <testsupport/refusing_port.h>
#include <testsupport/scoped_env.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include "shell/loomstead_application.h"
#include "core/preferences.h"

#include <brindlex-ui/service/brindlex_qt.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::qt::ModalAnswerer;

// What the program showed, seen from its event loop.
struct ProgramRun {
    // Stands until runLoomsteadMain returns, so a run without a result cannot pass for the 0 the
    // tests expect.
    int exitCode = -1;
    QStringList titles;  // of the editor windows, sorted
    QStringList qtArguments;
    bool connected = false;
    // Copied out before the windows are closed, so a question raised by the closing itself would
    // not be in it.
    std::vector<testsupport::qt::ShownDialog> dialogs;  // answered during the start-up
};

// The current folder of a run, holding the model files the tests name: box
// meshes and thing archives (one of them named like an option).
class ModelFolder {
public:
    ModelFolder() : previous_(QDir::currentPath()) {
        // The last name is UTF-8 for an m and a u with two dots. It shows whether a name outside
        // ASCII survives the way from the argument vector to the window title.
        for (const char* name : {"a.stl", "b.stl", "c.stl", "m\xc3\xbc.stl"}) {
            folder_.write(name, scenetest::boxStl({-10, -10, 0}, {10, 10, 20}));
        }
        for (const char* name : {"b.zaziv", "--help"}) {
            scenetest::writeBoxThing(folder_.filePath(name), {-10, -10, 0}, {10, 10, 20});
        }
        QDir::setCurrent(QString::fromStdString(folder_.path()));
    }
    // The body runs before folder_ is destroyed, so the process has already left the folder when
    // its TempDir goes.
    ~ModelFolder() { QDir::setCurrent(previous_); }

private:
    testsupport::TempDir folder_;
    QString previous_;
};

// Runs the program with the arguments in a folder of model files; `answers`
// prepares the answers to the start-up's dialogs. Once the program's loop runs, its windows are
// looked at and closed, which ends it.
ProgramRun runProgram(const std::vector<std::string>& arguments,
                      std::function<void(ModalAnswerer&)> answers = nullptr) {
    // Kept for the whole run, because the arguments name their files relative to the current
    // folder and the files are read in the background after the start.
    const ModelFolder models;
    // Stored before the program starts, since the program reads its settings during the start-up.
    // The callers make their ProgramHome before they call this.
    QSettings().setValue(QStringLiteral("skipUpdateCheck"), true);
    ProgramRun run;
    // A pointer, because the answerer is built with the application object, which exists only once
    // the first callback runs. Both callbacks use it, and nothing touches it after the run.
    ModalAnswerer* answerer = nullptr;
    run.exitCode = apptest::runLoomsteadMain(
        arguments,
        [&] {
            answerer = new ModalAnswerer(QCoreApplication::instance());
            if (answers) answers(*answerer);
        },
        [&] {
            // The files of the command line are read in the background.
            EXPECT_TRUE(apptest::waitForLoadedFiles());
            for (LoomsteadWindow* window : apptest::editorWindows()) {
                EXPECT_EQ(window->size(), QSize(1024, 768));
                run.titles << window->windowFilePath();
            }
            // Makes the result independent of the order in which the windows are listed. Expected
            // lists must be sorted the same way: "--help" comes before "a.stl" because a hyphen
            // sorts before letters.
            run.titles.sort();
            run.qtArguments = QCoreApplication::arguments();
            run.connected = static_cast<LoomsteadApplication*>(QCoreApplication::instance())
                                ->brindlexQt()
                                .isConnected();
            run.dialogs = answerer->shown();
            // An answer left over means that a dialog the test prepared for never came. Together
            // with the dialogs recorded above, this checks both too few and too many.
            EXPECT_EQ(answerer->pending(), 0) << "a dialog of the start-up was not shown";
            for (LoomsteadWindow* window : apptest::editorWindows()) window->close();
        });
    return run;
}

// The expected argument vector: the program's name first, then the arguments decoded from UTF-8,
// in their order and with options included.
QStringList allArguments(const std::vector<std::string>& arguments) {
    QStringList list{"loomstead"};
    for (const std::string& a : arguments) list << QString::fromStdString(a);
    return list;
}

// A name like an option opens as a file, with or without "--" before it, and "--" itself opens no
// window. "--sock=x" opens none either and is not taken as short for --socket: the run still
// connects to the environment's address.
TEST(LoomsteadProgram, OpensOneWindowPerFileOrOneEmptyWindowAndEndsWhenTheyClose) {
    struct Case {
        std::vector<std::string> arguments;
        QStringList titles;
    };
    const std::vector<Case> cases = {
        {{}, {"Untitled.zaziv"}},
        {{"a.stl", "b.zaziv"}, {"a.stl", "b.zaziv"}},
        {{"a.stl", "--help"}, {"--help", "a.stl"}},
        {{"--", "--help"}, {"--help"}},
        {{"--sock=x", "m\xc3\xbc.stl"}, {QString::fromUtf8("m\xc3\xbc.stl")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(allArguments(c.arguments).join(' ').toStdString());
        apptest::ProgramHome home;
        testsupport::Standin standin;
        testsupport::ScopedEnv env;
        env.set("BRINDLEX_SOCKET", standin.address());
        const ProgramRun run = runProgram(c.arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.connected);
        EXPECT_EQ(run.titles, c.titles);
        // Qt gets the program's own argument vector.
        EXPECT_EQ(run.qtArguments, allArguments(c.arguments));
        EXPECT_TRUE(run.dialogs.empty());
    }
}

// The files are given as b, a, c, which is neither sorted nor reversed, so only opening them in
// that very order leaves c, a, b in the newest-first list.
TEST(LoomsteadProgram, FilesOpenInTheOrderGiven) {
    apptest::ProgramHome home;
    testsupport::Standin standin;
    testsupport::ScopedEnv env;
    env.set("BRINDLEX_SOCKET", standin.address());
    runProgram({"b.stl", "a.stl", "c.stl"});
    // The files opened, newest first.
    const QStringList recent =
        Preferences(Vantrell::Version(2, 4, 1, 43), nullptr).recentFilesList();
    EXPECT_EQ(recent, QStringList({"c.stl", "a.stl", "b.stl"}));
    const std::string log = apptest::logFileText();
    EXPECT_NE(log.find("Time to finish creating EditorWindows: "), std::string::npos);
}

TEST(LoomsteadProgram, ConnectsToTheOptionsAddressElseTheEnvironments) {
    testsupport::Standin standin;
    testsupport::RefusingPort nobody;
    const std::string refused = "tcp:127.0.0.1:" + std::to_string(nobody.port());
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<std::string> environment;
        bool connected;
        std::string spamLine;  // in the log only at the spam level
    };
    // The option must win both ways: over a refusing environment it connects, and naming the
    // refusing port it stays unconnected although the environment holds a good address. An option
    // without its value counts as not given, so the environment's address is used.
    const std::vector<Case> cases = {
        {"environment",
         {"--log-level=spam"},
         standin.address(),
         true,
         "Using address from environment: " + standin.address()},
        {"option over environment",
         {"--log-level=spam", "--socket=" + standin.address()},
         refused,
         true,
         "Using address from option: " + standin.address()},
        {"option without its value",
         {"--log-level=spam", "--socket"},
         standin.address(),
         true,
         "Using address from environment: " + standin.address()},
        {"environment, default log level", {}, standin.address(), true, ""},
        {"option to nobody", {"-s", refused}, standin.address(), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::ProgramHome home;
        testsupport::ScopedEnv env;
        if (c.environment) env.set("BRINDLEX_SOCKET", *c.environment);
        const ProgramRun run = runProgram(c.arguments, [&](ModalAnswerer& answers) {
            // Only the unconnected start raises a message. An answer prepared for a connected run
            // would stay pending and fail the check in runProgram.
            if (!c.connected) answers.pressCode(0);
        });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.connected, c.connected);
        const std::string log = apptest::logFileText();
        // At the default log level the choice of address must leave no trace, so the common start
        // of both lines is searched for and not one full line.
        if (c.spamLine.empty()) {
            EXPECT_EQ(log.find("Using address from"), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find(c.spamLine), std::string::npos) << log;
        }
        if (!c.connected) {
            ASSERT_EQ(run.dialogs.size(), 1u);
            EXPECT_EQ(run.dialogs[0].title, "Background Service Unavailable");
        }
    }
}

// The message belongs to the window, not to the run: two files open two windows, so two answers
// are queued and two dialogs are expected.
TEST(LoomsteadProgram, UnconnectedEachFileWindowGetsItsOwnUnavailableMessage) {
    apptest::ProgramHome home;
    testsupport::RefusingPort nobody;
    testsupport::ScopedEnv env;
    env.set("BRINDLEX_SOCKET", "tcp:127.0.0.1:" + std::to_string(nobody.port()));
    const ProgramRun run = runProgram(
        {"a.stl", "b.stl"}, [](ModalAnswerer& answers) { answers.pressCode(0).pressCode(0); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.titles, QStringList({"a.stl", "b.stl"}));
    ASSERT_EQ(run.dialogs.size(), 2u);
    for (const auto& dialog : run.dialogs)
        EXPECT_EQ(dialog.title, "Background Service Unavailable");
}

TEST(LoomsteadProgram, ShowsWhatIsNewOnceAfterAnUpgradeOfMajorOrMinorVersion) {
    struct Case {
        const char* name;
        // Without this mark the run counts as a first start: nothing is shown, and the running
        // version is recorded even over an older record.
        bool welcomeShownBefore;
        QString storedVersion;  // null: none stored
        bool shown;
        QString storedAfter;
    };
    const std::vector<Case> cases = {
        {"very first start", false, QString(), false, "2.4.1.43"},
        {"first start over an old record", false, "2.3.0.0", false, "2.4.1.43"},
        {"upgrade from 2.3", true, "2.3.9.9", true, "2.4.1.43"},
        {"upgrade from 1.9", true, "1.9.0.0", true, "2.4.1.43"},
        {"never recorded", true, QString(), true, "2.4.1.43"},
        {"patch upgrade", true, "2.4.0.7", false, "2.4.0.7"},
        {"same version", true, "2.4.1.43", false, "2.4.1.43"},
        {"downgrade", true, "3.0.0.0", false, "3.0.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::ProgramHome home;
        testsupport::Standin standin;
        testsupport::ScopedEnv env;
        env.set("BRINDLEX_SOCKET", standin.address());
        {
            // The block ends the life of this QSettings before the program starts, which writes
            // its pending values out for the program to read.
            QSettings settings;
            settings.setValue(QStringLiteral("skipUpdateCheck"), true);
            if (c.welcomeShownBefore)
                settings.setValue(QStringLiteral("firstRunMessageShown"), true);
            if (!c.storedVersion.isNull()) {
                settings.setValue(QStringLiteral("postUpgradeMessageVersion"), c.storedVersion);
            }
        }
        const ProgramRun run = runProgram({}, [&](ModalAnswerer& answers) {
            if (c.shown) answers.pressCaption(QStringLiteral("&OK"));
        });
        EXPECT_EQ(run.exitCode, 0);
        if (c.shown) {
            ASSERT_EQ(run.dialogs.size(), 1u);
            EXPECT_EQ(run.dialogs[0].windowTitle, "New in version 2.4.1.43");
        } else {
            EXPECT_TRUE(run.dialogs.empty());
        }
        EXPECT_EQ(QSettings().value(QStringLiteral("postUpgradeMessageVersion")).toString(),
                  c.storedAfter);
    }
}

// A file where the things folder belongs: the start-up says so once, in a
// box and on standard error, and the program goes on with its log elsewhere.
TEST(LoomsteadProgram, AThingsFolderThatCannotBeMadeIsToldOnce) {
    apptest::ProgramHome home;
    testsupport::Standin standin;
    testsupport::ScopedEnv env;
    env.set("BRINDLEX_SOCKET", standin.address());
    {
        // A plain file at the folder's path makes creating the folder fail. The block closes it
        // before the run.
        QFile blocker(home.thingsPath());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("a file in the way");
    }
    const QString logs = QDir(home.dataHome()).filePath("Vantrell/Loomstead/Logs");

    // Captures just the run, so the text compared below holds what the program wrote between start
    // and end.
    testing::internal::CaptureStderr();
    const ProgramRun run =
        runProgram({}, [](ModalAnswerer& answers) { answers.pressCaption(QStringLiteral("&OK")); });
    const std::string error = testing::internal::GetCapturedStderr();

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.titles, QStringList{"Untitled.zaziv"});
    ASSERT_EQ(run.dialogs.size(), 1u);
    EXPECT_EQ(run.dialogs[0].title, "Cannot make the folder \"" + home.thingsPath() + "\"");
    EXPECT_TRUE(run.dialogs[0].text.endsWith("This run's log is kept in \"" + logs + "\"."))
        << run.dialogs[0].text.toStdString();
    const std::string said = "Cannot make the folder " + home.thingsPath().toStdString() +
                             "; this run's log is kept in " + logs.toStdString() + "\n";
    const std::string::size_type at = error.find(said);
    EXPECT_NE(at, std::string::npos) << error;
    // Looks for a second telling after the first. If the first was not found, at + 1 wraps round
    // to 0 and the whole text is searched.
    EXPECT_EQ(error.find("Cannot make the folder", at + 1), std::string::npos) << error;
    // The run keeps one log file in the other folder, not a new one for each attempt to write.
    EXPECT_EQ(QDir(logs).entryList({"Loomstead-*.log"}, QDir::Files).size(), 1);
}

}  // namespace
