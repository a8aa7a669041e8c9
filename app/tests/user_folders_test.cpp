/*
 * Checks where the program looks for its installed files and how it fills the user's things and
 * profile folders from them. The tests build small folder trees under a temporary home, call one
 * function and compare the files and log lines it leaves behind. The install path has to be in the
 * machine settings before a call, because the functions look it up themselves. Log captures start
 * after the setup or are cleared before the last call where whole message lists are compared.
 */
#include <core/install_paths.h>
#include <core/user_folders.h>

#include <app_support/program_home.h>

#include <testsupport/log_capture.h>
#include <testsupport/temp_dir.h>

#include <brindlex-ui/profile/global_profile_directory.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

std::string text(const QString& s) { return s.toStdString(); }

std::string path(const std::string& folder, const std::string& name) { return folder + "/" + name; }

// Both functions are called for each row, so the resource folder is held to the same answer as the
// install path, including its fallback.
TEST(InstallPath, ComesFromTheMachineSettingsWithTheProductFolderAdded) {
    struct Case {
        const char* name;
        // Pairs of a settings group and the path stored in it; an empty list means that no
        // settings are written.
        std::vector<std::pair<QString, QString>> groups;
        std::string expected;
        bool defaultLogged;
    };
    // A stored path may end in a slash without doubling it: "/opt/plain/" gives
    // "/opt/plain/Loomstead". The default keeps its closing slash, while paths made from a setting
    // have none.
    const Case cases[] = {
        {"plain key", {{"Vantrell", "/opt/plain"}}, "/opt/plain/Loomstead", false},
        {"only the 32-bit key",
         {{"Wow6432Node/Vantrell", "/opt/wow"}},
         "/opt/wow/Loomstead",
         false},
        {"both keys: the plain one wins",
         {{"Wow6432Node/Vantrell", "/opt/wow"}, {"Vantrell", "/opt/plain/"}},
         "/opt/plain/Loomstead",
         false},
        {"another maker's key", {{"Other", "/opt/other"}}, "/opt/Vantrell/Loomstead/", true},
        {"no file", {}, "/opt/Vantrell/Loomstead/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::ProgramHome home;
        // Skipping the call keeps "no file" apart from "another maker's key", where settings exist
        // but hold no group the program reads.
        if (!c.groups.empty()) {
            home.setInstallPaths(c.groups);
        }
        testsupport::LogCapture log;
        EXPECT_EQ(text(installPath()), c.expected);
        EXPECT_EQ(text(resourcesDirectory()), c.expected);
        EXPECT_EQ(log.contains("Finding resource path in registry failed. Using default path."),
                  c.defaultLogged);
    }
}

TEST(ResourcePaths, ListTheEntriesThatExistInTheInstallFolder) {
    apptest::ProgramHome home;
    const std::string install = text(home.filePath("install"));
    home.setInstallPaths({{"Vantrell", QString::fromStdString(install)}});
    writeFile(install + "/Loomstead/things-skel/Examples/cube.stl", "solid cube");
    writeFile(install + "/Loomstead/notes.txt", "notes");

    EXPECT_EQ(resourcePaths("things-skel"),
              QStringList{QString::fromStdString(install + "/Loomstead/things-skel")});
    EXPECT_EQ(resourcePaths("notes.txt"),
              QStringList{QString::fromStdString(install + "/Loomstead/notes.txt")});
    // A name that does not exist gives an empty list, not a path the caller would have to test.
    EXPECT_TRUE(resourcePaths("missing").isEmpty());
}

class ThingsFolderTest : public ::testing::Test {
protected:
    // Runs after the member initialisers, so home and install are both ready. The skeleton itself
    // is left to each test, as one of them needs it missing.
    ThingsFolderTest() { home.setInstallPaths({{"Vantrell", QString::fromStdString(install)}}); }

    std::string skeleton(const std::string& name) const {
        return install + "/Loomstead/things-skel/" + name;
    }
    std::string things(const std::string& name) const {
        return path(text(home.thingsPath()), name);
    }

    apptest::ProgramHome home;
    // Must stay below home, whose path it is made from: members are initialised in the order they
    // are declared.
    std::string install = text(home.filePath("install"));
};

// One call has to do three things: overwrite files the skeleton also has, leave other user files
// alone, and delete retired samples. The files written first cover each of these.
TEST_F(ThingsFolderTest, TheSkeletonReplacesShippedFilesAndKeepsTheUsersOwn) {
    writeFile(skeleton("Examples/cube.stl"), "shipped cube");
    writeFile(skeleton("Examples/Deep/Deeper/gear.stl"), "shipped gear");
    writeFile(skeleton("Profiles/Fast/profile.json"), "{}");
    writeFile(skeleton(".hidden"), "hidden");
    writeFile(things("Examples/cube.stl"), "the user's edit");
    writeFile(things("Examples/mine.stl"), "the user's own model");
    writeFile(things("Examples/teapot.stl"), "retired sample");
    writeFile(things("Examples/laurana.stl"), "retired sample");
    writeFile(things("Examples/Hilbert_Cube.zaziv"), "retired sample");
    // Has the name of a retired sample but lies outside Examples, so it must survive; the deletion
    // goes by folder and name together.
    writeFile(things("teapot.stl"), "not in Examples");

    testsupport::LogCapture log;
    initializeThingsDirectory();

    EXPECT_EQ(readFile(things("Examples/cube.stl")), "shipped cube");
    EXPECT_EQ(readFile(things("Examples/Deep/Deeper/gear.stl")), "shipped gear");
    EXPECT_EQ(readFile(things("Profiles/Fast/profile.json")), "{}");
    EXPECT_EQ(readFile(things("Examples/mine.stl")), "the user's own model");
    EXPECT_EQ(readFile(things("teapot.stl")), "not in Examples");
    for (const char* retired : {"teapot.stl", "laurana.stl", "Hilbert_Cube.zaziv"}) {
        EXPECT_FALSE(
            QFileInfo::exists(QString::fromStdString(things(std::string("Examples/") + retired))))
            << retired;
    }
    // Names that start with a dot are left out of the copy.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(things(".hidden"))));
    // Comparing the whole list shows that the line is logged once for the tree and not again for
    // each subfolder.
    EXPECT_EQ(
        log.messagesContaining("Copying things-skel from "),
        std::vector<std::string>{"Copying things-skel from " + install + "/Loomstead/things-skel"});
    EXPECT_TRUE(log.contains("Copied file: " + things("Examples/cube.stl")));
    EXPECT_TRUE(log.contains("Created path: " + things("Examples/Deep/Deeper")));
}

TEST_F(ThingsFolderTest, AFirstStartCreatesEachFolderWithItsParents) {
    writeFile(skeleton("Examples/Set/part.stl"), "part");
    // Makes sure the home does not already contain the things folder, or the test would not show
    // that missing parents are created.
    ASSERT_FALSE(QFileInfo::exists(home.thingsPath()));
    initializeThingsDirectory();
    EXPECT_EQ(readFile(things("Examples/Set/part.stl")), "part");
}

TEST_F(ThingsFolderTest, WithoutASkeletonNothingIsCopiedOrLogged) {
    writeFile(things("Examples/cube.stl"), "the user's edit");
    testsupport::LogCapture log;
    initializeThingsDirectory();
    EXPECT_EQ(readFile(things("Examples/cube.stl")), "the user's edit");
    // A missing skeleton is an ordinary state: it gives no failure message, and the user's edit
    // stays as it was.
    EXPECT_EQ(log.count(), 0u) << log.text();
}

TEST(RecurseCopyDir, LogsWhatFailsAndGoesOn) {
    testsupport::TempDir dir;
    const std::string source = dir.filePath("source");
    const std::string target = dir.filePath("target");
    writeFile(source + "/a.stl", "a");
    writeFile(source + "/b.stl", "b");
    writeFile(source + "/Folder/c.stl", "c");
    // In the way: a folder where a file goes, a file where a folder goes.
    QDir().mkpath(QString::fromStdString(target + "/a.stl"));
    writeFile(target + "/Folder", "a file");
    // The link points at a file that can be copied, so its absence from the target shows that
    // links are passed over.
    ASSERT_TRUE(QFile::link(QString::fromStdString(source + "/b.stl"),
                            QString::fromStdString(source + "/link.stl")));

    testsupport::LogCapture log;
    // The target comes first and the source second; both are QDir, so the compiler would not
    // notice a swap.
    recurseCopyDir(QDir(QString::fromStdString(target)), QDir(QString::fromStdString(source)));

    EXPECT_EQ(readFile(target + "/b.stl"), "b");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(target + "/link.stl")));
    EXPECT_EQ(log.messagesContaining("unable to copy file: " + target + "/a.stl").size(), 1u);
    EXPECT_TRUE(log.contains("Unable to mkpath: " + target + "/Folder"));
    // The copy still goes into Folder after failing to create it, so each file inside is reported
    // too.
    EXPECT_TRUE(log.contains("unable to copy file: " + target + "/Folder/c.stl"));
    EXPECT_TRUE(log.contains("Copied file: " + target + "/b.stl"));
    for (const testsupport::LogEntry& e : log.entries()) {
        // rfind with position 0 tests for a prefix: "unable to copy file" and "Unable to mkpath"
        // count as failures, "Copied file" and "Created path" do not.
        const bool failure = e.message.rfind("un", 0) == 0 || e.message.rfind("Un", 0) == 0;
        EXPECT_EQ(e.severity, failure ? brindlex::Log::ERROR : brindlex::Log::SPAM) << e.message;
    }
}

// The profile folder is handed over once per process, so the whole life
// cycle is one test.
TEST(ProfilesFolder, IsHandedOverOnceWhenItCanBeEntered) {
    testsupport::LogCapture log;
    {
        apptest::ProgramHome home;
        initializeProfilesDirectory();  // no things folder: no profile folder
        // This has to come before any successful call, since the folder cannot be taken back once
        // it is set.
        EXPECT_TRUE(brindlex::safeGetGlobalProfileDirectory().isNull());
    }
    apptest::ProgramHome home;
    // Only the things folder is made here; the Profiles folder inside it is left for the call to
    // create.
    QDir().mkpath(home.thingsPath());
    initializeProfilesDirectory();
    const QString profiles = QDir(home.thingsPath()).filePath("Profiles");
    EXPECT_TRUE(QFileInfo(profiles).isDir());
    EXPECT_EQ(text(brindlex::getGlobalProfileDirectory().absolutePath()), text(profiles));

    // Drops what the first two calls logged, so the last comparison sees the third call alone.
    log.clear();
    apptest::ProgramHome second;
    QDir().mkpath(second.thingsPath());
    initializeProfilesDirectory();
    // A later home does not move the folder: the first one handed over stays, and the second
    // attempt is only logged.
    EXPECT_EQ(text(brindlex::getGlobalProfileDirectory().absolutePath()), text(profiles));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Profile directory already set"});
}

}  // namespace
