// The scanner's settings in the INI store (defaults, text read back from the
// file, every key written and read again), its consent check box, and the
// scanner's folders and local resources.

#include <app_support/program_home.h>
#include <scan/collection_check_box.h>
#include <scan/settings.h>
#include <util/fonts.h>
#include <util/scan_paths.h>

#include <testsupport/log_capture.h>
#include <testsupport/scoped_env.h>
#include <testsupport/temp_dir.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// The three overloads turn a value into the text the INI file holds for it, so one expected string
// serves for both the file's content and the value read back. For example, text(false) gives
// "false" and text(1600) gives "1600".
std::string text(const QString& s) { return s.toStdString(); }
std::string text(bool b) { return b ? "true" : "false"; }
std::string text(int i) { return std::to_string(i); }

// The settings over an INI file in the test's home, as the program keeps
// them: a store of its own per reader, so that every read goes to the file.
class ScanSettingsTest : public ::testing::Test {
protected:
    // The default save directory lies inside the things folder, and the scans folder is not made
    // when its parent is missing, so the parent must exist before settings are read.
    ScanSettingsTest() { QDir().mkpath(home.thingsPath()); }

    std::string iniPath() const { return text(home.filePath(QStringLiteral("settings.ini"))); }
    std::string scansPath() const { return text(home.thingsPath()) + "/Velmarine Scans"; }

    // A fresh store and settings on the file.
    std::unique_ptr<Scan::Settings> open() { return open(iniPath()); }
    // Each call appends a new store, so stores.back() belongs to the settings opened last. A test
    // that wants to sync a store must do so before it opens the next one.
    std::unique_ptr<Scan::Settings> open(const std::string& path) {
        stores.push_back(
            std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat));
        return std::make_unique<Scan::Settings>(stores.back().get());
    }

    apptest::ProgramHome home;
    // The settings get only a bare pointer to their store, so the stores stay here until the test
    // ends. Being declared after home, they are destroyed before it, and a QSettings writes its
    // unsaved changes when it is destroyed.
    std::vector<std::unique_ptr<QSettings>> stores;
};

// Each key: how to read it as text, and how to write a value that is not
// its default.
struct Key {
    // Serves both as the name to look up in the table and as the key expected in the file.
    const char* name;
    std::function<std::string(Scan::Settings&)> read;
    std::function<void(Scan::Settings&)> write;
    // The written value, as the file holds it and as it reads back.
    std::string stored;
};

// The pointer to member lets one table hold settings of different types. T is deduced from the
// member and from the value, so the two must agree: a string setting needs a QString, not a plain
// literal. Both lambdas copy what they capture, as the parameters are gone by the time they run.
template <typename T>
Key key(const char* name, Scan::Settings::Setting<T> Scan::Settings::*member, T written) {
    return {name, [member](Scan::Settings& s) { return text((s.*member).value()); },
            [member, written](Scan::Settings& s) { (s.*member).setValue(written); }, text(written)};
}

using S = Scan::Settings;

// Built on the first call and kept for the rest of the run, so references into it stay valid. Each
// written value differs from the key's default, since otherwise a lost write would still read back
// as expected: firstRun starts as true and is written as false, scanStepsPerRotation goes from 800
// to 1600.
const std::vector<Key>& keys() {
    static const std::vector<Key> all = {
        key("firstRun", &S::firstRun, false),
        key("lastSaveDirectory", &S::lastSaveDirectory, QStringLiteral("/data/scans")),
        key("collectUserData", &S::collectUserData, false),
        key("autoShowShareDialog", &S::autoShowShareDialog, false),
        key("scanStepsPerRotation", &S::scanStepsPerRotation, 1600),
        key("archiveCameraCalibration", &S::archiveCameraCalibration, true),
        key("archiveLaserCalibration", &S::archiveLaserCalibration, true),
        key("archiveScanImages", &S::archiveScanImages, true),
        key("archivePointClouds", &S::archivePointClouds, true),
        key("archiveTurntableCalibration", &S::archiveTurntableCalibration, true),
        key("showDebugMenu", &S::showDebugMenu, true),
        key("dontShowAnvoraMsg", &S::dontShowAnvoraMsg, true),
        key("dontShowAnvoraCropWarning", &S::dontShowAnvoraCropWarning, true),
        key("lastRunVersion", &S::lastRunVersion, QStringLiteral("2.4.1.43")),
        key("totalScanCount", &S::totalScanCount, 12),
    };
    return all;
}

// Searches by content, as one side of the comparison is a std::string. A misspelt name throws,
// which fails the test instead of passing over the key.
const Key& key(const std::string& name) {
    for (const Key& k : keys()) {
        if (name == k.name) return k;
    }
    throw std::out_of_range(name);
}

TEST_F(ScanSettingsTest, AFreshStoreReadsTheDefaultsAndMakesTheScansFolder) {
    // Holds the same fifteen names as keys(), but nothing ties the two tables together: a key
    // added only there is written and read back by the next test while its default goes unchecked.
    const std::vector<std::pair<std::string, std::string>> defaults = {
        {"firstRun", "true"},
        {"lastSaveDirectory", scansPath()},
        {"collectUserData", "true"},
        {"autoShowShareDialog", "true"},
        {"scanStepsPerRotation", "800"},
        {"archiveCameraCalibration", "false"},
        {"archiveLaserCalibration", "false"},
        {"archiveScanImages", "false"},
        {"archivePointClouds", "false"},
        {"archiveTurntableCalibration", "false"},
        {"showDebugMenu", "false"},
        {"dontShowAnvoraMsg", "false"},
        {"dontShowAnvoraCropWarning", "false"},
        {"lastRunVersion", ""},
        {"totalScanCount", "0"},
    };
    auto settings = open();
    EXPECT_EQ(text(settings->prefix), "Velmarine");
    EXPECT_EQ(std::string(Scan::settingsPrefix), "Velmarine");
    for (const auto& [name, value] : defaults) {
        EXPECT_EQ(key(name).read(*settings), value) << name;
    }
    // Checked after the reads, since the default of lastSaveDirectory is this very folder.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(scansPath())).isDir());
    // Reading writes nothing.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(iniPath())));
}

// The keys go one after another into the same file, so the earlier ones are still there when a
// later one is checked.
TEST_F(ScanSettingsTest, EveryKeyIsWrittenToTheGroupAndReadBack) {
    for (const Key& k : keys()) {
        SCOPED_TRACE(k.name);
        auto writer = open();
        k.write(*writer);
        // QSettings writes to disk with a delay, so the file is read only after a sync. This must
        // come before the reader is opened, while stores.back() is still the writer's store.
        stores.back()->sync();
        const std::string file = readFile(iniPath());
        EXPECT_NE(file.find("[Velmarine]\n"), std::string::npos) << file;
        // The line breaks on both sides make this match a whole line: without them
        // totalScanCount=12 would also be found in totalScanCount=123. For the first key, the
        // leading break is the one that ends the group's heading.
        EXPECT_NE(file.find(std::string("\n") + k.name + "=" + k.stored + "\n"), std::string::npos)
            << file;
        // A second store reads it from the file, as text.
        auto reader = open();
        EXPECT_EQ(k.read(*reader), k.stored);
    }
}

// A key that is present but empty does not fall back to its default: scanStepsPerRotation with no
// value reads as 0, not 800. Text that is no number gives 0 as well, and the flag
// archiveScanImages accepts "0" for false.
TEST_F(ScanSettingsTest, TextInTheFileIsConvertedToTheKeysType) {
    struct Case {
        const char* key;
        const char* inFile;
        std::string reads;
    };
    const Case cases[] = {
        {"firstRun", "false", "false"},
        {"showDebugMenu", "true", "true"},
        {"archiveScanImages", "0", "false"},
        {"totalScanCount", "12", "12"},
        {"totalScanCount", "abc", "0"},
        {"scanStepsPerRotation", "", "0"},
        {"lastRunVersion", "2.4.1.43", "2.4.1.43"},
        {"lastSaveDirectory", "/home/u/My Things/Velmarine Scans",
         "/home/u/My Things/Velmarine Scans"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.inFile);
        // A file of its own per case: the stores of one process share what
        // they read of a file.
        const std::string path = iniPath() + std::to_string(++n);
        writeFile(path, std::string("[Velmarine]\n") + c.key + "=" + c.inFile + "\n");
        auto settings = open(path);
        EXPECT_EQ(key(c.key).read(*settings), c.reads);
    }
}

TEST_F(ScanSettingsTest, ACheckBoxStoresAFlagStraightThroughItsSetter) {
    auto settings = open();
    QCheckBox box;
    // A signal is connected directly to the setting's setter, with no save step between. The box
    // is declared after the settings and so is destroyed first.
    QObject::connect(&box, &QCheckBox::toggled, &settings->archivePointClouds,
                     &Scan::Settings::Setting<bool>::setValue);
    box.setChecked(true);
    // No sync is needed here, as QSettings objects on the same file in one process see each
    // other's changes at once.
    EXPECT_TRUE(open()->archivePointClouds.value());
    box.setChecked(false);
    EXPECT_FALSE(open()->archivePointClouds.value());
}

// Unlike the directly connected box above, this one takes its tick from the setting when it is
// made and writes it back only in save().
TEST_F(ScanSettingsTest, TheConsentBoxShowsAndStoresTheConsent) {
    auto settings = open();
    {
        Scan::CollectionCheckBox box(*settings);
        EXPECT_EQ(text(box.text()),
                  "Share my usage statistics to help\nimprove Vantrell Velmarine.");
        EXPECT_EQ(box.font().family(), defaultSmallFont().family());
        EXPECT_EQ(box.font().pointSize(), 8);
        EXPECT_TRUE(box.isChecked());
        // Unticked but not saved: the consent stays.
        box.setChecked(false);
        EXPECT_TRUE(open()->collectUserData.value());
        box.save();
        EXPECT_FALSE(open()->collectUserData.value());
    }
    // The first box is gone by now, so the unticked state can only come from the store. Ticking
    // and saving again then shows that save() writes both values.
    auto reopened = open();
    Scan::CollectionCheckBox again(*reopened);
    EXPECT_FALSE(again.isChecked());
    again.setChecked(true);
    again.save();
    EXPECT_TRUE(open()->collectUserData.value());
}

// These tests need a home but no settings. The function takes no argument, so the home has to be
// in place before it is called.
TEST(ScansFolder, IsMadeInTheThingsFolderOnce) {
    apptest::ProgramHome home;
    QDir().mkpath(home.thingsPath());
    const QString scans = home.thingsPath() + QStringLiteral("/Velmarine Scans");

    testsupport::LogCapture log;
    EXPECT_EQ(scansDirectoryAbsolutePath(), scans);
    EXPECT_TRUE(QFileInfo(scans).isDir());
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"Creating scan archive directory: " + text(scans)});
    EXPECT_EQ(log.entries().front().severity, brindlex::Log::INFO);

    // The log is emptied so that the count of 0 concerns the second call alone, which finds the
    // folder and has nothing to report.
    log.clear();
    EXPECT_EQ(scansDirectoryAbsolutePath(), scans);
    EXPECT_EQ(log.count(), 0u);
}

// The things folder is left out on purpose: the function makes only the last folder of the path
// and not its parents. The returned path then names a folder that does not exist, and only the log
// tells the caller so.
TEST(ScansFolder, WithoutAThingsFolderTheFailureIsLoggedAndThePathReturned) {
    apptest::ProgramHome home;
    const QString scans = home.thingsPath() + QStringLiteral("/Velmarine Scans");

    testsupport::LogCapture log;
    EXPECT_EQ(scansDirectoryAbsolutePath(), scans);
    EXPECT_FALSE(QFileInfo::exists(home.thingsPath()));
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "Creating scan archive directory: " + text(scans),
                                  "Failed to create scan archive directory: " + text(scans)}));
    // The failure is the second of the two messages, hence the last entry.
    EXPECT_EQ(log.entries().back().severity, brindlex::Log::ERROR);
}

TEST(LocalResources, AreUsedOnlyWhenAskedForAndPresent) {
    testsupport::TempDir work;
    // The local file is looked up relative to the working directory, which belongs to the whole
    // process, so it is put back at the end. The expectations in the loop do not leave the
    // function on failure, so that line is still reached.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(work.path())));
    struct Case {
        const char* what;
        bool variableSet;
        bool fileThere;
        const char* expected;
    };
    const Case cases[] = {
        {"neither", false, false, ":/velmarine/style.css"},
        {"file without the variable", false, true, ":/velmarine/style.css"},
        {"variable without the file", true, false, ":/velmarine/style.css"},
        {"both", true, true, "resources/velmarine/style.css"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScopedEnv env;
        if (c.variableSet) {
            env.set("VT_LOCAL_QRESOURCE", "");
        } else {
            // Unset explicitly, because the variable may be present in the environment the tests
            // run in.
            env.unset("VT_LOCAL_QRESOURCE");
        }
        // Clears what an earlier case wrote. The third case depends on it: it expects no file, and
        // the second has just made one.
        testsupport::removeTree(work.filePath("resources"));
        if (c.fileThere) {
            work.write("resources/velmarine/style.css", "QWidget {}");
        }
        EXPECT_EQ(text(localResourcePath(QStringLiteral("velmarine/style.css"))), c.expected);
    }
    QDir::setCurrent(previous);
}

}  // namespace
