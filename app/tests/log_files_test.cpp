#include <core/build_identity.h>
#include <shell/initialize.h>
#include <core/log_files.h>

#include <app_support/program_home.h>

#include <testsupport/scoped_env.h>
#include <testsupport/temp_dir.h>

#include <brindlex/in_memory_log.h>
#include <brindlex/log.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// The global log of a program before its file exists: it keeps what is
// logged so that the file can begin with it. When the test ends the log goes
// nowhere again.
class StartupLog {
public:
    StartupLog() { brindlex::Log::setGlobalLog(&memory, brindlex::Log::NO_FLUSH); }
    ~StartupLog() {
        static Quiet quiet;
        brindlex::Log::setGlobalLog(&quiet, brindlex::Log::NO_FLUSH);
    }

private:
    class Quiet : public brindlex::Log {
    public:
        std::ostream& append(const Metadata&) override { return nullStream(); }
    };
    brindlex::InMemoryLog memory;
};

QStringList logFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Where each text first appears in the file, in order; -1 for a text that
// does not follow the previous one.
std::vector<long> positionsInOrder(const std::string& file, const std::vector<std::string>& parts) {
    std::vector<long> positions;
    std::string::size_type from = 0;
    for (const std::string& part : parts) {
        const std::string::size_type at = file.find(part, from);
        positions.push_back(at == std::string::npos ? -1 : static_cast<long>(at));
        if (at != std::string::npos) {
            from = at + part.size();
        }
    }
    return positions;
}

TEST(LogFiles, OlderFilesAreTrimmedToFourByModificationTime) {
    apptest::ProgramHome home;
    const QString logs = QDir(home.thingsPath()).filePath("Logs");
    const QDateTime base = QDateTime::currentDateTime().addDays(-30);
    // Name order differs from age order on purpose.
    const std::vector<std::pair<const char*, int>> files = {
        {"Loomstead-2013-01-05_00-00-00.log", 1},  // oldest of the program
        {"LoomsteadOld.log", 2},                   // counts: name starts and ends right
        {"Loomstead-2013-01-01_00-00-00.log", 3},
        {"Loomstead-2013-01-04_00-00-00.log", 4},
        {"Loomstead-2013-01-02_00-00-00.log", 5},
        {"Loomstead-2013-01-03_00-00-00.log", 6},
        {"Velmarine-2012-01-01_00-00-00.log", 0},  // another program, older still
        {"Loomstead-notes.txt", 0},                // not a log file
    };
    for (const auto& f : files) {
        const QString path = QDir(logs).filePath(f.first);
        writeFile(path.toStdString(), "old");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(base.addDays(f.second), QFileDevice::FileModificationTime));
    }

    StartupLog startup;
    initializeLogging("Loomstead");

    QStringList remaining = logFiles(logs);
    const QRegularExpression fresh("^Loomstead-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.log$");
    QStringList newOnes;
    for (const QString& name : remaining) {
        if (name.startsWith("Loomstead-2") && !name.startsWith("Loomstead-2013")) {
            newOnes << name;
            EXPECT_TRUE(fresh.match(name).hasMatch()) << name.toStdString();
        }
    }
    ASSERT_EQ(newOnes.size(), 1) << remaining.join(" ").toStdString();
    remaining.removeOne(newOnes.first());
    EXPECT_EQ(remaining,
              (QStringList{"Loomstead-2013-01-01_00-00-00.log", "Loomstead-2013-01-02_00-00-00.log",
                           "Loomstead-2013-01-03_00-00-00.log", "Loomstead-2013-01-04_00-00-00.log",
                           "Loomstead-notes.txt", "Velmarine-2012-01-01_00-00-00.log"}));
}

// The whole start-up of the log: initialize() logs before any file exists,
// and the file then begins with those lines.
TEST(LogFiles, TheFileBeginsWithTheStartUpLines) {
    apptest::ProgramHome home;
    const QString install = home.filePath("install");
    home.setInstallPaths({{"Vantrell", install}});
    const QString plugins = QDir(install).filePath("Loomstead/qtplugins");
    QDir().mkpath(plugins);
    StartupLog startup;
    char program[] = "loomstead";
    char model[] = "Kl\xc3\xb6tzchen.stl";
    char* argv[] = {program, model, nullptr};
    initialize(2, argv);
    EXPECT_EQ(QCoreApplication::applicationName(), "Loomstead");
    EXPECT_EQ(QCoreApplication::organizationName(), "Vantrell");
    EXPECT_EQ(QSettings::defaultFormat(), QSettings::IniFormat);
    EXPECT_TRUE(QCoreApplication::libraryPaths().contains(plugins));

    initializeLogging("Loomstead");

    const QString logs = QDir(home.thingsPath()).filePath("Logs");
    const QStringList files = logFiles(logs);
    ASSERT_EQ(files.size(), 1);
    const std::string path = QDir(logs).filePath(files.first()).toStdString();
    const std::string file = readFile(path);
    const std::vector<std::string> lines = {
        "Arguments:\n  loomstead\n  Kl\xc3\xb6tzchen.stl\n",
        "Built on 2013-12-04 16:29:39\n",
        "Toolchain 2.4.1.43 " + buildRevision() + " \n",
        "Repository info=\nzaziv 2.4.1 " + buildRevision() + " \n",
        "Qt Version: " + std::string(qVersion()) + "\n",
        "QSysInfo platform: 192\n",
        "Original plugin path: ",
        "Modified plugin path: ",
        plugins.toStdString(),
        "On-disk log initialized in " + path + "\n",
    };
    const std::vector<long> positions = positionsInOrder(file, lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_GE(positions[i], 0) << "missing or out of order: " << lines[i] << "\nin:\n" << file;
    }
    EXPECT_EQ(buildRevision().size(), 40u);
    EXPECT_EQ(buildRevision().find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(LogFiles, AFileThatCannotBeOpenedIsReportedOnStandardError) {
    apptest::ProgramHome home;
    const QDir logs(QDir(home.thingsPath()).filePath("Logs"));
    // Folders under the names the file may take in the next seconds: they
    // cannot be opened as files, and being folders they are no log files.
    const QDateTime now = QDateTime::currentDateTime();
    for (int second = 0; second < 30; ++second) {
        QDir().mkpath(logs.filePath("Loomstead" +
                                    now.addSecs(second).toString("-yyyy-MM-dd_hh-mm-ss") + ".log"));
    }
    StartupLog startup;
    testing::internal::CaptureStderr();
    initializeLogging("Loomstead");
    const std::string error = testing::internal::GetCapturedStderr();

    const QRegularExpression expected(
        "^Failed to open file for logging:\tpath: (.+/Logs/Loomstead-[0-9_-]+\\.log)\t"
        "Failed to open log file \\1\n$");
    EXPECT_TRUE(expected.match(QString::fromStdString(error)).hasMatch()) << error;
    EXPECT_EQ(logs.entryList(QDir::Files).size(), 0);
}

// A file in the things folder's place: the log goes into the program's data
// folder, else into the temporary folder, and standard error says where.
TEST(LogFiles, WithoutAThingsFolderTheLogGoesElsewhereAndStandardErrorSaysWhere) {
    struct Case {
        const char* what;
        bool dataFolderBlocked;
    };
    for (const Case& c : {Case{"data folder", false}, Case{"temporary folder", true}}) {
        SCOPED_TRACE(c.what);
        apptest::ProgramHome home;
        testsupport::TempDir temporary;
        testsupport::ScopedEnv env;
        env.set("TMPDIR", temporary.path());
        writeFile(home.thingsPath().toStdString(), "a file in the way");
        if (c.dataFolderBlocked) {
            writeFile(QDir(home.dataHome()).filePath("Vantrell").toStdString(), "in the way");
        }
        const QString expected =
            c.dataFolderBlocked
                ? QDir(QString::fromStdString(temporary.path())).filePath("Loomstead Logs")
                : QDir(home.dataHome()).filePath("Vantrell/Loomstead/Logs");

        StartupLog startup;
        testing::internal::CaptureStderr();
        EXPECT_EQ(initializeLogging("Loomstead"), expected);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Cannot make the folder " + home.thingsPath().toStdString() +
                      "; this run's log is kept in " + expected.toStdString() + "\n");
        EXPECT_EQ(readFile(home.thingsPath().toStdString()), "a file in the way");
        const QStringList files = logFiles(expected);
        ASSERT_EQ(files.size(), 1);
        EXPECT_NE(readFile(QDir(expected).filePath(files.first()).toStdString())
                      .find("On-disk log initialized in "),
                  std::string::npos);
    }
}

TEST(LogFiles, WithoutALogsFolderTheFileGoesIntoTheThingsFolder) {
    apptest::ProgramHome home;
    writeFile(QDir(home.thingsPath()).filePath("Logs").toStdString(), "a file in the way");
    StartupLog startup;
    initializeLogging("Loomstead");
    const QStringList files = QDir(home.thingsPath()).entryList({"Loomstead-*.log"}, QDir::Files);
    EXPECT_EQ(files.size(), 1);
}

}  // namespace
