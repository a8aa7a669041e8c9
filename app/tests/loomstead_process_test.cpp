// The printing program as a user starts it: its own process on the X server
// of the test run, in a home of its own, against a stand-in of the service.
#include <app_support/program_home.h>
#include <app_support/test_meshes.h>
#include "x_windows.h"

#include <testsupport/program_folder.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(*kRunDisplay));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("BRINDLEX_SOCKET"),
                       QString::fromStdString(standin.address()));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QString::fromStdString(testsupport::programFolder() + "/loomstead"),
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
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_TRUE(server.windowsTitled("Untitled", program.processId()).empty());
    const std::string log = newestLog(logs);
    EXPECT_EQ(log.find("LoomsteadWindow created"), log.rfind("LoomsteadWindow created"));

    server.askToClose(windows.front());
    ASSERT_TRUE(program.waitForFinished(60000)) << program.readAll().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
    EXPECT_NE(newestLog(logs).find("Closing window"), std::string::npos);
}

}  // namespace
