// The printing program as a user starts it: its own process on the X server
// of the test run, in a home of its own, against a stand-in of the service.
#include <app_support/program_home.h>
#include <app_support/test_meshes.h>
#include "x_windows.h"

#include <testsupport/program_folder.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>
#include <testsupport/wait.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The X display of the test run, read before the test's home hides it.
const std::optional<std::string> kRunDisplay = [] {
    const char* display = std::getenv("DISPLAY");
    return display ? std::optional<std::string>(display) : std::nullopt;
}();

std::string newestLog(const QString& logFolder) {
    const QDir logs(logFolder);
    const QStringList files = logs.entryList({QStringLiteral("Loomstead-*.log")}, QDir::Files,
                                             QDir::Name | QDir::Reversed);
    if (files.isEmpty()) return std::string();
    QFile file(logs.filePath(files.first()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The program started with the environment of the test run and these
// variables on top (an empty value removes the variable).
void startLoomstead(QProcess& program, const std::vector<std::pair<QString, QString>>& variables,
                    const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables) {
        if (value.isEmpty()) {
            environment.remove(name);
        } else {
            environment.insert(name, value);
        }
    }
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QString::fromStdString(testsupport::programFolder() + "/loomstead"), arguments);
}

TEST(LoomsteadProcess, OpensTheModelOfItsCommandLineInOneWindowAndEndsWhenItCloses) {
    ASSERT_TRUE(kRunDisplay) << "the test runs on an X server";
    apptest::ProgramHome home;
    QSettings().setValue(QStringLiteral("skipUpdateCheck"), true);
    QSettings().sync();
    testsupport::Standin standin;
    testsupport::TempDir models;
    const std::string cube =
        models.write("cube.stl", scenetest::boxStl({-10, -10, 0}, {10, 10, 20}));

    QProcess program;
    startLoomstead(program,
                   {{QStringLiteral("DISPLAY"), QString::fromStdString(*kRunDisplay)},
                    {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                    {QStringLiteral("BRINDLEX_SOCKET"), QString::fromStdString(standin.address())}},
                   {QString::fromStdString(cube)});
    ASSERT_TRUE(program.waitForStarted());

    apptest::XWindows server(*kRunDisplay);
    ASSERT_TRUE(server.isOpen());
    std::vector<apptest::XWindows::Window> windows;
    const QString logs = home.thingsPath() + QStringLiteral("/Logs");
    const bool shown = testsupport::qt::waitUntil([&] {
        windows = server.windowsTitled("cube.stl", program.processId());
        return !windows.empty() &&
               newestLog(logs).find("Successfully loaded " + cube) != std::string::npos;
    });
    ASSERT_TRUE(shown) << program.readAll().toStdString() << newestLog(logs);
    ASSERT_EQ(windows.size(), 1u);

    // A second window may come later than the first, from something the
    // program queued while starting: once it has answered a ping from its
    // event loop, what was queued before has been handled.
    ASSERT_TRUE(server.pingRoundTrip(windows.front(), testsupport::kGenerousTimeout))
        << program.readAll().toStdString();
    EXPECT_EQ(server.topLevelWindows(program.processId()), windows);
    const std::string log = newestLog(logs);
    EXPECT_NE(log.find("LoomsteadWindow created"), std::string::npos) << log;
    EXPECT_EQ(log.find("LoomsteadWindow created"), log.rfind("LoomsteadWindow created"));

    server.askToClose(windows.front());
    ASSERT_TRUE(program.waitForFinished(60000)) << program.readAll().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
    EXPECT_NE(newestLog(logs).find("Closing window"), std::string::npos);
}

const char kNeedsOpenGL[] = "Loomstead needs OpenGL 2.1 or later";

// Without any screen: the program says why on its error output and ends
// before its first window, instead of crashing in the first paint.
TEST(LoomsteadProcess, WithoutOpenGLSaysSoAndEndsBeforeAnyWindow) {
    apptest::ProgramHome home;
    QSettings().setValue(QStringLiteral("skipUpdateCheck"), true);
    QSettings().sync();
    testsupport::Standin standin;
    for (const char* platform : {"minimal", "offscreen"}) {
        SCOPED_TRACE(platform);
        QProcess program;
        startLoomstead(
            program,
            {{QStringLiteral("DISPLAY"), QString()},
             {QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform)},
             {QStringLiteral("BRINDLEX_SOCKET"), QString::fromStdString(standin.address())}},
            {});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(program.waitForFinished(60000));
        const std::string output = program.readAll().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(program.exitCode(), 1) << output;
        EXPECT_NE(output.find(kNeedsOpenGL), std::string::npos) << output;
        const std::string log = newestLog(home.thingsPath() + QStringLiteral("/Logs"));
        EXPECT_NE(log.find(kNeedsOpenGL), std::string::npos) << log;
        EXPECT_EQ(log.find("LoomsteadWindow created"), std::string::npos) << log;
    }
}

// On a display whose X server offers no OpenGL to Qt, a message box tells
// the user; the program ends once it is closed.
TEST(LoomsteadProcess, OnADisplayWithoutOpenGLShowsWhyAndEnds) {
    ASSERT_TRUE(kRunDisplay) << "the test runs on an X server";
    apptest::ProgramHome home;
    QSettings().setValue(QStringLiteral("skipUpdateCheck"), true);
    QSettings().sync();
    testsupport::Standin standin;
    QProcess program;
    startLoomstead(program,
                   {{QStringLiteral("DISPLAY"), QString::fromStdString(*kRunDisplay)},
                    {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                    {QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none")},
                    {QStringLiteral("BRINDLEX_SOCKET"), QString::fromStdString(standin.address())}},
                   {});
    ASSERT_TRUE(program.waitForStarted());

    apptest::XWindows server(*kRunDisplay);
    ASSERT_TRUE(server.isOpen());
    std::vector<apptest::XWindows::Window> boxes;
    ASSERT_TRUE(testsupport::qt::waitUntil([&] {
        boxes = server.windowsTitled("Loomstead", program.processId());
        return !boxes.empty() || program.state() == QProcess::NotRunning;
    }));
    ASSERT_EQ(boxes.size(), 1u) << program.readAll().toStdString();
    server.askToClose(boxes.front());
    ASSERT_TRUE(program.waitForFinished(60000));
    const std::string output = program.readAll().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), 1) << output;
    EXPECT_NE(output.find(kNeedsOpenGL), std::string::npos) << output;
}

}  // namespace
