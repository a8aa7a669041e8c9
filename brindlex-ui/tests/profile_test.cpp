/*
 * Checks how print profiles are read, compared, copied, written, edited and deleted, for three
 * kinds: in-memory presets, built-in resource profiles and folders on disk. The fixture gives a
 * test its own temporary tree, and makeProfile() fills folders there with a profile.json and
 * slicer settings that the operations then work on. Failures are compared as text through
 * errorOf(), which yields "(no error)" when the call succeeds. After a failure several tests also
 * read the disk again, since a refused operation must leave existing files as they were.
 */
#include <brindlex-ui/core/temporary_dir.h>
#include <brindlex-ui/make_dialog/tessaloom_config.h>
#include <brindlex-ui/profile/directory_profile.h>
#include <brindlex-ui/profile/fake_profile.h>
#include <brindlex-ui/profile/profile_json.h>
#include <brindlex-ui/profile/resource_profile.h>
#include <brindlex-ui/util/text_editor.h>

#include "test_files.h"

#include <testsupport/json.h>
#include <testsupport/scoped_env.h>
#include <testsupport/temp_dir.h>
#include <testsupport/wait.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using brindlex::DirectoryProfile;
using brindlex::FakeProfile;
using brindlex::Printer;
using brindlex::Profile;
using brindlex::ResourceProfile;
using test::errorOf;
using Types = std::vector<Printer::Type>;

// Default content for makeProfile(). Some tests compare files with it byte for byte, so even its
// spacing matters.
const char* const kProfileJson =
    R"({"slicer": "tessaloom", "machine_type": ["corvela_2", "quintor_dual"]})";

// Valid JSON nested deeper than the reader follows.
QByteArray nestedTooDeeply() {
    // The deep value sits under a proper "slicer" key, so a reader that rejects this text does so
    // for its depth and not for its syntax.
    return "{\"slicer\": " + QByteArray::fromStdString(testsupport::deeplyNested(5000)) + "}";
}

// Comparing parsed values instead of text makes a check independent of whitespace and of the order
// of keys in an object.
Json::Value parse(const QByteArray& text) { return testsupport::parseJson(text.toStdString()); }

// JSON arrays compare element by element, so this order has to match the one the profiles report.
Json::Value allSix() {
    Json::Value types(Json::arrayValue);
    for (const char* type : {"corvela_single", "corvela_dual", "corvela_2", "corvela_2x",
                             "quintor_single", "quintor_dual"}) {
        types.append(type);
    }
    return types;
}

// A folder "Profiles" of custom profiles and an "outside" folder that must
// never change.
class ProfileTest : public testing::Test {
protected:
    // googletest builds a new fixture object for each test, so changes made to these folders by
    // one test are not seen by the next.
    void SetUp() override {
        QDir().mkpath(path("Profiles"));
        test::writeFile(path("outside/keep.txt"), "precious");
    }
    // Only joins names and does not need the target to exist; tests also use it for paths that
    // must be absent, such as "nowhere".
    QString path(const QString& relative) const {
        return QString::fromStdString(root.filePath(relative.toStdString()));
    }
    // A custom profile folder with the given "profile.json" and settings.
    DirectoryProfile makeProfile(const QString& name,
                                 const QByteArray& profileJson = kProfileJson) {
        // The folder is not created here first: test::writeFile() is relied on to make missing
        // parent folders.
        const QString folder = path("Profiles/" + name);
        test::writeFile(folder + "/profile.json", profileJson);
        test::writeFile(folder + "/tessaloom.json", R"({"version": "2.4.0"})");
        return DirectoryProfile(QDir(folder));
    }

    testsupport::TempDir root{"profile"};
};

TEST(FakeProfileTest, PresetsAreNamedAndCarryOnlyAnInMemoryProfileJson) {
    // The position in this array is the preset number: 0 is "Low", 1 "Standard", 2 "High".
    const char* const names[] = {"Low", "Standard", "High"};
    for (int preset = 0; preset <= 2; ++preset) {
        const FakeProfile profile(preset);
        EXPECT_EQ(profile.name(), names[preset]);
        EXPECT_EQ(profile.preset(), preset);
        EXPECT_FALSE(profile.isCustom());
        EXPECT_EQ(profile.directoryPath(), "");
        EXPECT_EQ(profile.profileJson()["slicer"], Json::Value("tessaloom"));
        EXPECT_EQ(profile.profileJson()["machine_type"], allSix());
        EXPECT_EQ(profile.slicer(), brindlex::SlicerConfiguration::TESSALOOM);
        EXPECT_EQ(profile.machineTypes(), brindlex::allMachineTypes());
        EXPECT_TRUE(profile.supportsMachine(Printer::QUINTOR_DUAL));
    }
}

// The quality presets and the placeholder refuse every file operation; the
// placeholder has no slicer at all but still fits the unknown printer type.
TEST(FakeProfileTest, RefusesFileOperations) {
    // 0 and 2 are the two ends of the quality presets; 3 is the first number past them and yields
    // the placeholder.
    for (int preset : {0, 2, 3}) {
        const FakeProfile profile(preset);
        SCOPED_TRACE(preset);
        EXPECT_EQ(errorOf([&] { profile.copyToDisk(QDir::temp(), "x", {}); }),
                  "Cannot copy a fake profile to disk");
        EXPECT_EQ(errorOf([&] { profile.slicerConfigForService(); }),
                  "Cannot pass a fake profile to Brindlex");
        EXPECT_EQ(errorOf([&] { profile.deleteFromDisk(); }), "Cannot delete a fake profile");
        EXPECT_EQ(errorOf([&] { profile.edit(); }), "Cannot edit a fake profile");
    }
    const FakeProfile placeholder(3);
    EXPECT_EQ(placeholder.name(), "Invalid Fake Profile");
    EXPECT_EQ(errorOf([&] { placeholder.profileJson(); }), "Invalid slicer");
    EXPECT_EQ(errorOf([&] { placeholder.slicer(); }), "Invalid slicer");
    // Both JSON reads above fail for this profile, so the answer for the unknown type cannot
    // depend on a machine list.
    EXPECT_TRUE(placeholder.supportsMachine(Printer::TYPE_UNKNOWN));
    // Numbers outside 0 to 2 end up as the placeholder on either side: 3 above the range, -1 below
    // it.
    EXPECT_EQ(FakeProfile(-1).name(), "Invalid Fake Profile");
}

TEST_F(ProfileTest, ProfilesAreEqualOnlyToTheSameKindAndPlace) {
    // Neither folder A nor B is created, so equality has to follow from the paths and not from
    // what the folders hold.
    const DirectoryProfile a(QDir(path("Profiles/A"))), a2(QDir(path("Profiles/A")));
    const DirectoryProfile b(QDir(path("Profiles/B")));
    const ResourceProfile low(":/profiles/Vantrell PLA Low"), low2(":/profiles/Vantrell PLA Low");
    const ResourceProfile high(":/profiles/Vantrell PLA High");
    const FakeProfile standard(1), standard2(1), fakeHigh(2);
    // Holds references because Profile is used through its base type here; the profiles are
    // declared before the table and so outlive it.
    struct Case {
        const Profile& left;
        const Profile& right;
        bool equal;
    };
    // The first six rows compare within one kind, by folder, resource path or preset number. The
    // last three mix kinds, which must never be equal.
    const Case cases[] = {
        {a, a2, true},
        {a, b, false},
        {low, low2, true},
        {low, high, false},
        {standard, standard2, true},
        {standard, fakeHigh, false},
        {a, low, false},
        {low, standard, false},
        {standard, a, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal)
            << c.left.name().toStdString() << " / " << c.right.name().toStdString();
        // Both operators are checked for each pair, so they cannot drift apart unnoticed.
        EXPECT_EQ(c.left != c.right, !c.equal);
    }
}

TEST_F(ProfileTest, BuiltInCopiesUnchangedExceptItsPrinterTypes) {
    const ResourceProfile builtIn(":/profiles/Vantrell PLA Low");
    EXPECT_EQ(builtIn.name(), "Vantrell PLA Low");
    // 3 lies outside the quality presets 0 to 2; custom profiles return the same number, so
    // isCustom() is what tells the two kinds apart.
    EXPECT_EQ(builtIn.preset(), 3);
    EXPECT_FALSE(builtIn.isCustom());
    EXPECT_EQ(builtIn.directoryPath(), "");
    EXPECT_EQ(builtIn.profileJson()["machine_type"], allSix());

    // The types are passed in another order than the built-in list has, with corvela_2x before
    // corvela_single, so the JSON check below also proves that the caller's order is kept.
    const QDir copy = builtIn.copyToDisk(QDir(path("Profiles")), "My PLA",
                                         {Printer::CORVELA_2X, Printer::CORVELA_SINGLE});
    EXPECT_EQ(copy.absolutePath(), QDir(path("Profiles/My PLA")).absolutePath());
    // These files must match the resource byte for byte; profile.json is checked separately
    // because it is the one file the copy changes.
    for (const char* file : {"tessaloom.json", "start.gcode", "end.gcode"}) {
        EXPECT_EQ(test::readFile(copy.filePath(file)),
                  test::readFile(QString(":/profiles/Vantrell PLA Low/") + file))
            << file;
    }
    EXPECT_JSON_EQ(parse(test::readFile(copy.filePath("profile.json"))),
                   parse(R"({"machine_type": ["corvela_2x", "corvela_single"],
                             "slicer": "tessaloom"})"));

    // Construction and reading share one lambda, so the test accepts the error from either of
    // them.
    EXPECT_EQ(errorOf([&] { ResourceProfile(":/profiles/Nope").profileJson(); }),
              "Invalid resource path :/profiles/Nope");
    EXPECT_EQ(errorOf([&] { builtIn.slicerConfigForService(); }),
              "Cannot pass a resource profile to Brindlex");
    EXPECT_EQ(errorOf([&] { builtIn.deleteFromDisk(); }), "Cannot delete a resource profile");
    EXPECT_EQ(errorOf([&] { builtIn.edit(); }), "Cannot edit a resource profile");
    // The folder of an existing profile is never written into.
    EXPECT_EQ(errorOf([&] { builtIn.copyToDisk(QDir(path("Profiles")), "My PLA", {}); }),
              "Failed to create QResource copy directory");
}

TEST_F(ProfileTest, CustomCopyKeepsEveryFileAndTakesTheNewPrinterTypes) {
    const DirectoryProfile original = makeProfile("Original");
    // Written after the profile object was made and inside a subfolder: the copy has to read the
    // folder when it is called and descend into it.
    test::writeFile(path("Profiles/Original/notes/readme.txt"), "mine");
    EXPECT_EQ(original.name(), "Original");
    EXPECT_EQ(original.directoryPath(), QDir(path("Profiles/Original")).absolutePath());
    EXPECT_EQ(original.preset(), 3);
    EXPECT_TRUE(original.isCustom());

    // The blanks around the name are deliberate input: copyToDisk() uses the name as given, so
    // trimming is left to the caller.
    const QDir copy =
        original.copyToDisk(QDir(path("Profiles")), " Copy ", {Printer::CORVELA_DUAL});
    EXPECT_EQ(copy.dirName(), " Copy ");
    EXPECT_EQ(test::readFile(copy.filePath("notes/readme.txt")), "mine");
    EXPECT_EQ(test::readFile(copy.filePath("tessaloom.json")), R"({"version": "2.4.0"})");
    EXPECT_JSON_EQ(parse(test::readFile(copy.filePath("profile.json"))),
                   parse(R"({"machine_type": ["corvela_dual"], "slicer": "tessaloom"})"));
    // The template is left as it was.
    EXPECT_EQ(test::readFile(path("Profiles/Original/profile.json")), kProfileJson);

    // rfind() with position 0 can match only at the start, so this tests the prefix "Copy failed:
    // " and leaves the rest of the message open.
    EXPECT_EQ(errorOf([&] {
                  original.copyToDisk(QDir(path("Profiles")), " Copy ", {});
              }).rfind("Copy failed: ", 0),
              0u);
    EXPECT_EQ(test::readFile(copy.filePath("notes/readme.txt")), "mine");
}

// A profile made from a template is whole or not there at all: a template
// whose "profile.json" cannot be read makes nothing, and a copy whose
// "profile.json" cannot be written goes again. A folder that was there
// before stays as it was.
TEST_F(ProfileTest, FailedCopyLeavesNoHalfMadeProfile) {
    // Creating this profile succeeds although its JSON is unreadable; the error appears only once
    // an operation reads the file.
    const DirectoryProfile broken = makeProfile("Broken", nestedTooDeeply());
    const DirectoryProfile good = makeProfile("Good");
    const ResourceProfile builtIn(":/profiles/Vantrell PLA Low");
    test::writeFile(path("Profiles/Taken/mine.txt"), "mine");
    const QDir profiles(path("Profiles"));
    struct Case {
        const char* what;
        const Profile& profile;
        QString name;
        Types types;
        std::string error;
    };
    // The rows also fix which error wins. "Taken" with the broken template reports the JSON error,
    // so the template is read before the existing folder is noticed; with the readable built-in
    // one the folder error appears.
    const Case cases[] = {
        {"unreadable template",
         broken,
         "From Broken",
         {Printer::CORVELA_2},
         "profile.json does not contain valid JSON"},
        {"custom copy without a type name",
         good,
         "From Good",
         {Printer::TYPE_UNKNOWN},
         "Invalid machine type"},
        {"built-in copy without a type name",
         builtIn,
         "From Built-in",
         {Printer::TYPE_UNKNOWN},
         "Invalid machine type"},
        {"name taken, unreadable template",
         broken,
         "Taken",
         {},
         "profile.json does not contain valid JSON"},
        {"name taken", builtIn, "Taken", {}, "Failed to create QResource copy directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { c.profile.copyToDisk(profiles, c.name, c.types); }), c.error);
        // Listed after each case, so a leftover is blamed on the case that made it. Hidden entries
        // are included to catch a partial copy under a dotted name, and QDir sorts by name, which
        // gives the expected order.
        EXPECT_EQ(profiles.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  (QStringList{"Broken", "Good", "Taken"}));
    }
    EXPECT_EQ(QDir(path("Profiles/Taken")).entryList(QDir::Files), QStringList{"mine.txt"});
}

// The slicer settings of a custom profile fail with the reader's own errors
// whatever the file holds.
TEST_F(ProfileTest, SlicerSettingsReadOrFailWithTheirOwnError) {
    // One file is rewritten for each case, so no case depends on what an earlier one left there.
    const QString file = path("tessaloom.json");
    struct Case {
        const char* what;
        QByteArray text;
        std::string error;
    };
    // Comments are accepted in the settings, while truncated and overly deep input give the same
    // parse error.
    const Case cases[] = {
        {"commented", "// mine\n{\"version\": \"2.4.0\"}", "(no error)"},
        {"broken", "{\"version\": ", "Failed to parse tessaloom.json"},
        {"nested too deeply", nestedTooDeeply(), "Failed to parse tessaloom.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(file, c.text);
        EXPECT_EQ(errorOf([&] { brindlex::readTessaloomConfig(file); }), c.error);
    }
    // A file that is absent gives a different message from one that opens but cannot be parsed.
    EXPECT_EQ(errorOf([&] { brindlex::readTessaloomConfig(path("missing.json")); }),
              "Failed to open tessaloom.json");
}

TEST_F(ProfileTest, ProfileJsonProblemsAreReportedByTheOperationThatReadsIt) {
    struct Case {
        const char* what;
        QByteArray profileJson;  // null: no file
        std::function<void(const Profile&)> read;
        std::string error;
    };
    // The results are dropped on purpose: for these readers only the error counts.
    const auto slicer = [](const Profile& p) { p.slicer(); };
    const auto types = [](const Profile& p) { p.machineTypes(); };
    // Each operation complains only about the field it needs. "types not a list" has no slicer
    // either, yet machineTypes() reports just the machine_type problem. In "unknown type" the
    // first entry is valid, so the message names the second, "toaster".
    const Case cases[] = {
        {"missing file", QByteArray(), slicer, "profile.json is missing"},
        {"broken JSON", "{\"slicer\": ", slicer, "profile.json does not contain valid JSON"},
        {"nested too deeply", nestedTooDeeply(), types, "profile.json does not contain valid JSON"},
        {"empty file", "", types, "profile.json does not contain valid JSON"},
        {"no slicer", R"({"machine_type": []})", slicer,
         "profile.json is missing the slicer field"},
        {"not an object", R"(["tessaloom"])", slicer, "profile.json is missing the slicer field"},
        {"slicer not a string", R"({"slicer": 0})", slicer,
         "profile.json slicer field not a string"},
        {"other slicer", R"({"slicer": "slic3r"})", slicer, "Invalid slicer identifier\nslic3r"},
        {"no types", R"({"slicer": "tessaloom"})", types,
         "profile.json is missing the machine_type field"},
        {"types not a list", R"({"machine_type": "corvela_2"})", types,
         "profile.json machine_type field not an array"},
        {"unknown type", R"({"machine_type": ["corvela_2", "toaster"]})", types,
         "Invalid machine type identifier:\ntoaster"},
        {"settings path of another slicer", R"({"slicer": "cura"})",
         [](const Profile& p) { static_cast<const DirectoryProfile&>(p).slicerConfigPath(); },
         "Invalid slicer identifier\ncura"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = path(QString("Profiles/") + c.what);
        QDir().mkpath(folder);
        // isNull() and not isEmpty(): the "empty file" row holds "", which is empty but not null,
        // so a file of zero bytes is written. Only QByteArray() leaves the folder without one.
        if (!c.profileJson.isNull()) test::writeFile(folder + "/profile.json", c.profileJson);
        const DirectoryProfile profile{QDir(folder)};
        EXPECT_EQ(errorOf([&] { c.read(profile); }), c.error);
        // The unknown printer type fits without reading the file.
        EXPECT_TRUE(profile.supportsMachine(Printer::TYPE_UNKNOWN));
    }
}

TEST_F(ProfileTest, CommentsAreAllowedAndTypesAreReadInOrder) {
    const DirectoryProfile profile =
        makeProfile("Commented",
                    "// written by hand\n{\"slicer\": \"tessaloom\", /* two */ \"machine_type\": "
                    "[\"quintor_dual\", \"corvela_single\"]}");
    // The list comes back in file order, quintor_dual first, and is not sorted into the order of
    // allSix().
    EXPECT_EQ(profile.machineTypes(), (Types{Printer::QUINTOR_DUAL, Printer::CORVELA_SINGLE}));
    EXPECT_TRUE(profile.supportsMachine(Printer::CORVELA_SINGLE));
    EXPECT_FALSE(profile.supportsMachine(Printer::CORVELA_2));
    EXPECT_EQ(profile.slicerConfigPath(),
              QDir(path("Profiles/Commented")).absoluteFilePath("tessaloom.json"));
}

// The service reads a snapshot in a folder of its own: later edits of the
// profile, or a second snapshot, never touch it.
TEST_F(ProfileTest, ServiceGetsAFreshCopyOfTheSettingsEachTime) {
    const DirectoryProfile profile = makeProfile("Fine Detail");
    // The carriage return is there to show that the copy keeps bytes as they are and does not
    // convert line ends.
    test::writeFile(path("Profiles/Fine Detail/start.gcode"), "M136\r\n");

    const QString first = profile.slicerConfigForService();
    const QString second = profile.slicerConfigForService();
    EXPECT_NE(first, second);
    for (const QString& snapshot : {first, second}) {
        const QFileInfo info(snapshot);
        EXPECT_TRUE(info.isAbsolute());
        EXPECT_EQ(info.fileName(), "tessaloom.json");
        // File name and last folder are the same in both snapshots, so what makes the paths differ
        // must sit higher up, between the temporary folder and "Fine Detail".
        EXPECT_EQ(info.dir().dirName(), "Fine Detail");
        EXPECT_TRUE(info.dir().absolutePath().startsWith(QDir::tempPath()));
        EXPECT_EQ(test::readFile(snapshot), R"({"version": "2.4.0"})");
        EXPECT_EQ(test::readFile(info.dir().filePath("start.gcode")), "M136\r\n");
    }
    EXPECT_NE(QFileInfo(first).dir().absolutePath(), QFileInfo(second).dir().absolutePath());

    // The source changes only after both snapshots exist; a snapshot that was a link to the
    // profile would now read "{}".
    test::writeFile(path("Profiles/Fine Detail/tessaloom.json"), "{}");
    EXPECT_EQ(test::readFile(first), R"({"version": "2.4.0"})");

    // Snapshots stay on disk until this call, so it has to come after the last read of them.
    TemporaryDir::cleanManagedDirectories();
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));

    // makeProfile() writes a tessaloom.json here too, so the refusal comes from the slicer named
    // in profile.json and not from a lack of settings.
    const DirectoryProfile foreign = makeProfile("Foreign", R"({"slicer": "other"})");
    EXPECT_EQ(errorOf([&] { foreign.slicerConfigForService(); }),
              "Invalid slicer identifier\nother");
}

// A link in the profile, or a profile folder that is itself a link, goes as a
// link: what it points to stays.
TEST_F(ProfileTest, DeleteRemovesLinksButNeverWhatTheyPointTo) {
    const DirectoryProfile profile = makeProfile("Linked");
    // Three kinds of link in one folder: to a folder, to a file and to nothing. Following the
    // first while deleting would empty "outside".
    test::makeLink(path("outside"), path("Profiles/Linked/folder link"));
    test::makeLink(path("outside/keep.txt"), path("Profiles/Linked/file link"));
    test::makeLink(path("nowhere"), path("Profiles/Linked/dangling"));
    profile.deleteFromDisk();
    EXPECT_FALSE(QFileInfo::exists(path("Profiles/Linked")));
    EXPECT_EQ(test::readFile(path("outside/keep.txt")), "precious");

    test::writeFile(path("elsewhere/profile.json"), kProfileJson);
    test::makeLink(path("elsewhere"), path("Profiles/Pointer"));
    DirectoryProfile(QDir(path("Profiles/Pointer"))).deleteFromDisk();
    // QFileInfo::exists() follows links and is also false for a dangling one, so the link itself
    // needs this separate check.
    EXPECT_FALSE(QFileInfo(path("Profiles/Pointer")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(path("Profiles/Pointer")));
    EXPECT_EQ(test::readFile(path("elsewhere/profile.json")), kProfileJson);
    // QDir::System makes the listing include dangling links as well, so an empty result means that
    // no entry of either profile remains.
    EXPECT_EQ(
        QDir(path("Profiles")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
        QStringList());
}

TEST_F(ProfileTest, WrittenProfileJsonIsIndentedWithTheTypesFirst) {
    const QString file = path("profile.json");
    brindlex::writeProfileJson(file, brindlex::SlicerConfiguration::TESSALOOM,
                               {Printer::QUINTOR_SINGLE, Printer::CORVELA_2});
    const QByteArray text = test::readFile(file);
    EXPECT_EQ(parse(text),
              parse(R"({"machine_type": ["quintor_single", "corvela_2"], "slicer": "tessaloom"})"));
    // The parsed comparison above ignores key order, so the order is read from the text itself.
    // That comparison has already shown that both keys exist, so neither position is -1.
    EXPECT_LT(text.indexOf("machine_type"), text.indexOf("slicer"));
    EXPECT_GT(text.count('\n'), 3);
    // An empty list must still produce the machine_type field as [], because reading the types
    // fails when the field is absent.
    EXPECT_EQ(brindlex::makeProfileJson(brindlex::SlicerConfiguration::TESSALOOM, {}),
              parse(R"({"machine_type": [], "slicer": "tessaloom"})"));
}

// The old file stays whole when a write fails, and a new file replaces the
// old one instead of being written into it.
TEST_F(ProfileTest, ProfileJsonIsReplacedWholeOrNotAtAll) {
    const QString file = path("Profiles/profile.json");
    test::writeFile(file, "old");
    // The second name refers to the same file data as the first. If the writer changed the file in
    // place, the text seen through this name would change too.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                     QFile::encodeName(path("hard-link.json")).constData()),
              0);

    EXPECT_EQ(errorOf([&] {
                  brindlex::writeProfileJson(file, brindlex::SlicerConfiguration::TESSALOOM,
                                             {Printer::TYPE_UNKNOWN});
              }),
              "Invalid machine type");
    // The cast builds a slicer value that the writer has to reject, again without touching the old
    // content.
    EXPECT_EQ(errorOf([&] {
                  brindlex::writeProfileJson(
                      file, static_cast<brindlex::SlicerConfiguration::Slicer>(1), {});
              }),
              "Invalid slicer");
    EXPECT_EQ(test::readFile(file), "old");

    brindlex::writeProfileJson(file, brindlex::SlicerConfiguration::TESSALOOM, {});
    EXPECT_EQ(parse(test::readFile(file))["slicer"], Json::Value("tessaloom"));
    // Still "old" after a successful write: the name profile.json now leads to a new file, while
    // the old data lives on under the other name.
    EXPECT_EQ(test::readFile(path("hard-link.json")), "old");

    // The writer does not create a missing parent folder; callers must have made it beforehand.
    EXPECT_EQ(errorOf([&] {
                  brindlex::writeProfileJson(path("missing/profile.json"),
                                             brindlex::SlicerConfiguration::TESSALOOM, {});
              }),
              "Cannot open profile.json for writing");
    // A folder in the way is not replaced, and nothing is left behind.
    QDir().mkpath(path("Blocked/profile.json"));
    EXPECT_EQ(errorOf([&] {
                  brindlex::writeProfileJson(path("Blocked/profile.json"),
                                             brindlex::SlicerConfiguration::TESSALOOM, {});
              }),
              "Cannot open profile.json for writing");
    // Hidden entries are listed so that a temporary file left by the failed attempt would show up.
    EXPECT_EQ(
        QDir(path("Blocked")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{"profile.json"});
    EXPECT_TRUE(QFileInfo(path("Blocked/profile.json")).isDir());
}

// Editing hands the settings file to the first editor that starts: $VISUAL,
// $EDITOR (both may carry options) or the desktop opener, always as one
// argument and never through a shell.
TEST_F(ProfileTest, EditOpensTheSettingsFileAsOneArgument) {
    const QString bin = path("bin");
    // Each stand-in editor records its name and arguments in <name>.txt.
    const auto editor = [&](const QString& name) {
        test::writeRecordingProgram(bin + "/" + name, path(name + ".txt"));
        return (bin + "/" + name).toStdString();
    };
    const std::string visual = editor("visual"), other = editor("other");
    // Puts a recording program in place of the desktop opener; the cases expect its record under
    // "xdg-open".
    editor(brindlex::textEditorProgram());

    // If a shell ever saw this name, $(touch pwned) would create a file; the quotes, blanks,
    // semicolon and ampersand would also split or end the argument.
    const QString name = "it's $(touch pwned); `x` \"q\" & more";
    const DirectoryProfile profile = makeProfile(name);
    const QString settings = QDir(path("Profiles/" + name)).absoluteFilePath("tessaloom.json");

    struct Case {
        const char* what;
        std::optional<std::string> visual;  // none: unset
        std::optional<std::string> editor;
        const char* recordedBy;
        QString expected;
    };
    // An expected record has the program name, then one argument per line. "--wait" is split off
    // as its own argument, while the settings path stays on one line despite its blanks. The first
    // case also gives $EDITOR as the bare name "other", which must lose to $VISUAL.
    const Case cases[] = {
        {"visual with an option", visual + " --wait", "other", "visual",
         "visual\n--wait\n" + settings + "\n"},
        {"editor when visual is empty", "", other, "other", "other\n" + settings + "\n"},
        {"opener when neither is set", std::nullopt, std::nullopt, "xdg-open",
         "xdg-open\n" + settings + "\n"},
        {"opener when both fail to start", "/no/such/editor", "/no/such/either", "xdg-open",
         "xdg-open\n" + settings + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScopedEnv env;
        // bin goes first so that its programs win over installed ones of the same name; the old
        // PATH stays behind it for everything else.
        env.set("PATH", bin.toStdString() + ":" + qgetenv("PATH").toStdString());
        // Set to an empty string and not set at all are different states, and the cases cover
        // both; each must fall through to the next choice.
        c.visual ? env.set("VISUAL", *c.visual) : env.unset("VISUAL");
        c.editor ? env.set("EDITOR", *c.editor) : env.unset("EDITOR");
        const QString record = path(QString(c.recordedBy) + ".txt");
        // Two cases record to xdg-open.txt. Without this removal the file from the earlier one
        // would end the wait at once and hide an opener that never ran.
        QFile::remove(record);
        profile.edit();
        // The record is written by another process, so it may not exist yet when edit() returns.
        ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(record); }));
        EXPECT_EQ(QString::fromUtf8(test::readFile(record)), c.expected);
    }
    // Looked for in the temporary tree and in the current folder, the place where a relative touch
    // would create it.
    EXPECT_FALSE(QFileInfo::exists(path("pwned")));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("pwned")));

    testsupport::ScopedEnv env;
    // With no usable directory in PATH even the desktop opener cannot start, so every choice fails
    // and the error names the full settings path.
    env.set("PATH", "/nonexistent");
    env.set("VISUAL", "/no/such/editor");
    env.unset("EDITOR");
    EXPECT_EQ(errorOf([&] { profile.edit(); }),
              "Cannot open " + settings.toStdString() + " in an editor");
}

}  // namespace
