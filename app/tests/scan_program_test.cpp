// The scanner program and its hand-over to the printing program as a user
// meets them, in processes of their own: the usage on a machine without a
// display, and "Open in Loomstead" finding the printing program beside the
// scanner program, then on the search path, never in the working folder.

#include <testsupport/program_folder.h>
#include <testsupport/temp_dir.h>
#include <testsupport/wait.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

QString program(const char* name) {
    return QString::fromStdString(testsupport::programFolder()) + "/" + name;
}

// The environment of the test run without any display.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    return environment;
}

struct Output {
    int exitCode = -1;
    std::string out;
    std::string err;
};

Output run(const QString& path, const QStringList& arguments,
           const QProcessEnvironment& environment, const QString& workingFolder = QString()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    process.start(path, arguments);
    Output output;
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << path.toStdString() << " did not end";
        process.kill();
        process.waitForFinished();
        return output;
    }
    output.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.out = process.readAllStandardOutput().toStdString();
    output.err = process.readAllStandardError().toStdString();
    return output;
}

const char kUsage[] =
    "USAGE: loomstead [options] [filenames]\n"
    "\n"
    "Options:\n"
    "  -h, --help Print usage and exit.\n"
    "  --socket=unix:/path/to/brindlex/socket\n"
    "           tcp:tcp-brindlex-address\n"
    "  --log-level={error|info|spam}\n"
    "\n"
    "Environmental variables:\n"
    "  BRINDLEX_SOCKET Path to brindlex socket, e.g.\n"
    "                  unix:/path/to/brindlexd.socket\n"
    "                  tcp:printhost.example:8080\n";

TEST(VelmarineHelp, PrintsThePrintingProgramsUsageWithoutADisplay) {
    for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"-h", "scan.stl"},
                                         QStringList{"--log-level=bogus", "--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Output output = run(program("velmarine"), arguments, withoutDisplay());
        EXPECT_EQ(output.exitCode, 0) << output.err;
        EXPECT_EQ(output.out, kUsage);
    }
}

// A printing program that waits for the file $LOOMSTEAD_RECORD.go (for at
// most 20 s), then writes where it is, where its standard output goes and
// its arguments, one a line, into the file $LOOMSTEAD_RECORD.
void writeStub(const QString& folder) {
    QDir().mkpath(folder);
    QFile stub(folder + "/loomstead");
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(
        "#!/bin/sh\n"
        "output=$(readlink /proc/$$/fd/1)\n"
        "n=0\n"
        "while [ ! -e \"$LOOMSTEAD_RECORD.go\" ] && [ $n -lt 400 ]; do sleep 0.05; n=$((n+1)); "
        "done\n"
        "{ printf '%s\\n' \"$0\" \"$output\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
        "> \"$LOOMSTEAD_RECORD.part\" && mv \"$LOOMSTEAD_RECORD.part\" \"$LOOMSTEAD_RECORD\"\n");
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::vector<std::string> lines(const QString& path) {
    QFile file(path);
    std::vector<std::string> result;
    if (!file.open(QIODevice::ReadOnly)) return result;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) result.push_back(line.toStdString());
    }
    return result;
}

TEST(OpenInLoomstead, FindsThePrintingProgramBesideThenOnThePathNeverInTheWorkingFolder) {
    const testsupport::TempDir root;
    const QString base = QString::fromStdString(root.path());
    // The launcher's copy lives in a folder of its own, as an installed
    // scanner program does.
    const QString installed = base + "/installed";
    QDir().mkpath(installed);
    const QString probe = installed + "/scan-open-in-loomstead-probe";
    ASSERT_TRUE(QFile::copy(program("scan-open-in-loomstead-probe"), probe));
    QFile(probe).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString onPath = base + "/on path";
    const QString working = base + "/working";
    writeStub(onPath);
    writeStub(working);
    const QString record = base + "/record";
    const QString scan = base + "/my scans/scan of a vase.zaziv";

    struct Case {
        const char* name;
        bool beside;
        QString path;
        QString expectedProgram;  // empty: none is found
    };
    const std::vector<Case> cases = {
        {"beside the scanner program, before the search path", true, onPath + ":/usr/bin:/bin",
         installed + "/loomstead"},
        {"on the search path", false, "/usr/bin:" + onPath + ":/bin", onPath + "/loomstead"},
        {"only in the working folder", false, ".::/usr/bin:/bin:working", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(record);
        QFile::remove(record + ".go");
        QFile::remove(installed + "/loomstead");
        if (c.beside) writeStub(installed);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("PATH", c.path);
        environment.insert("LOOMSTEAD_RECORD", record);
        const Output output = run(probe, {scan}, environment, working);
        EXPECT_EQ(output.exitCode, 0) << output.out << output.err;
        if (c.expectedProgram.isEmpty()) {
            EXPECT_NE(output.out.find("message: Loomstead failed to start|Unable to load scan in "
                                      "Loomstead."),
                      std::string::npos)
                << output.out;
            EXPECT_NE(output.out.find("log: Error in process \"loomstead\": 0"), std::string::npos)
                << output.out;
            EXPECT_FALSE(QFileInfo::exists(record));
            continue;
        }
        // The launcher has ended; the printing program runs on and writes
        // its record once told to.
        EXPECT_FALSE(QFileInfo::exists(record));
        QFile go(record + ".go");
        ASSERT_TRUE(go.open(QIODevice::WriteOnly));
        go.close();
        ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(record); }));
        // One argument however many spaces; nothing is read from its output.
        EXPECT_EQ(lines(record), (std::vector<std::string>{c.expectedProgram.toStdString(),
                                                           "/dev/null", scan.toStdString()}));
        const std::string started =
            "log: Process \"" + c.expectedProgram.toStdString() + "\" started successfully";
        EXPECT_NE(output.out.find(started), std::string::npos) << output.out;
        EXPECT_EQ(output.out.find("message: "), std::string::npos) << output.out;
    }
}

}  // namespace
