/*
 * Checks that preferences are stored in the settings file in the expected form, are read back
 * correctly and reach listeners through signals. All tests but the last use a fixture that sets up
 * a program home and then a Preferences object on its settings file. A test either calls a setter
 * and looks at the stored value, the getter and the signal, or writes a raw value under a key and
 * looks at what the getter makes of it. Values are mostly turned into text before they are
 * compared, which keeps failures readable. The last test needs no settings and covers the parsing
 * of version texts.
 */
#include <core/preferences.h>
#include <core/version_text.h>

#include <app_support/program_home.h>

#include <testsupport/log_capture.h>

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

using suite::versionToString;

namespace {

using Graphics = Preferences::Graphics;

std::string text(const QString& s) { return s.toStdString(); }

// A stored value as text; lists joined by "|".
std::string settingText(const QVariant& value) {
    // Lists are handled first because QVariant::toString() gives an empty string for a list of
    // several entries. An INI file hands a one-entry list back as a plain string; that case
    // reaches the last line and gives the same text as the join would.
    if (value.type() == QVariant::StringList) {
        return text(value.toStringList().join("|"));
    }
    // The bytes are copied unchanged, whereas toString() would decode them as UTF-8 and could
    // alter bytes that are not valid text.
    if (value.type() == QVariant::ByteArray) {
        return value.toByteArray().toStdString();
    }
    return text(value.toString());
}

// Red, green, blue and alpha in decimal. A QColor built from three numbers has alpha 255, so
// QColor(9, 8, 7) becomes "9,8,7,255".
std::string colorText(const QColor& c) {
    return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
           std::to_string(c.blue()) + "," + std::to_string(c.alpha());
}

// Members are built from top to bottom and destroyed in reverse, so home exists before preferences
// is constructed and outlives both settings objects. Keep home first.
class PreferencesTest : public ::testing::Test {
protected:
    // A second settings object on the same file, as another part of the
    // program would hold it.
    QSettings& stored() {
        // The second object is opened on first use and then kept for the rest of the test.
        if (!other) {
            other = std::make_unique<QSettings>(home.settingsFile(), QSettings::IniFormat);
        }
        // The sync reloads what was written to the file since the last call, so a test can call
        // stored() again after each change.
        other->sync();
        return *other;
    }

    apptest::ProgramHome home;
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
    std::unique_ptr<QSettings> other;
};

// The key list is compared after the getters have run, so a getter that stored its own default
// would show up as an extra key.
TEST_F(PreferencesTest, AFreshFileReadsTheDefaultsAndRecordsTheVersion) {
    EXPECT_EQ(colorText(preferences.leftExtruderColor()), "192,30,52,255");
    EXPECT_EQ(colorText(preferences.rightExtruderColor()), "235,235,235,255");
    EXPECT_TRUE(preferences.recentFilesList().isEmpty());
    EXPECT_TRUE(preferences.dataTracking());
    EXPECT_FALSE(preferences.firstRunMessageShown());
    EXPECT_FALSE(preferences.skipUpdateCheck());
    EXPECT_FALSE(preferences.syncScansToGallerion());
    EXPECT_EQ(preferences.lastMachineType(), brindlex::Printer::CORVELA_2);
    // While no folder has been stored, the open, save and print folders all read as this one path.
    const std::string things = text(home.thingsPath());
    EXPECT_EQ(text(preferences.lastOpenDir()), things);
    EXPECT_EQ(text(preferences.lastSaveDir()), things);
    EXPECT_EQ(text(preferences.lastPrintFromFileDir()), things);
    EXPECT_TRUE(preferences.lastWindowGeometry().isEmpty());
    // The all-zero version is what reads back until markPostUpgradeMessageShown() stores the
    // running version.
    EXPECT_EQ(preferences.postUpgradeMessageVersion(), Vantrell::Version(0, 0, 0, 0));
    EXPECT_EQ(preferences.skyBoxScale(), 200);
    EXPECT_FALSE(preferences.gallerionAccessToken().isValid());

    const Graphics g = preferences.graphics();
    EXPECT_EQ(g.skyboxSource, Graphics::SkyboxDefault);
    EXPECT_EQ(text(g.skyboxCustomPath), "");
    EXPECT_TRUE(g.drawSkyBox && g.drawMeshes && g.drawGround && g.drawCoarseGrid &&
                g.drawFineGrid && g.drawSmoothLines);

    // Proves that preferences and stored() use the same file, without which the two checks below
    // would say nothing about preferences.
    EXPECT_EQ(text(preferences.settings()->fileName()), text(home.settingsFile()));
    EXPECT_EQ(text(stored().value("version").toString()), "2.4.1.43");
    // The getters wrote nothing: the version is all there is.
    EXPECT_EQ(stored().allKeys(), QStringList{"version"});
}

// One change per row: what it stores under which key, what the getter reads
// back, and which signal (if any) it sends with which value.
TEST_F(PreferencesTest, EachSetterStoresItsKeyAndSendsOnlyItsOwnSignal) {
    struct Case {
        const char* name;
        std::function<void(Preferences&)> change;
        const char* key;
        // Compared with the raw value after settingText() has turned it into text, so a list is
        // written here with "|" between its entries.
        std::string storedValue;
        // Enum getters are read back as numbers, so renumbering QUINTOR_DUAL (6) or SkyboxSubtle
        // (1) makes their rows fail.
        std::function<std::string(const Preferences&)> readBack;
        std::string expected;
        const char* signal;  // nullptr: none
        // Compared with the first argument of the signal. An invalid QVariant, as in the skybox
        // row, means that the signal is just counted.
        QVariant signalValue;
    };
    const auto boolText = [](bool b) { return std::string(b ? "true" : "false"); };
    // The explicit length covers the two control bytes and the eight letters, 10 in all. The rows
    // capture this array by reference, so it has to stay alive until the loop is done.
    const QByteArray geometry("\x01\x02geometry", 10);
    const Case cases[] = {
        {"dataTracking",
         [](Preferences& p) { p.setDataTracking(false); },
         "dataTracking",
         "false",
         [&](const Preferences& p) { return boolText(p.dataTracking()); },
         "false",
         nullptr,
         {}},
        {"firstRun",
         [](Preferences& p) { p.markFirstRunMessageShown(); },
         "firstRunMessageShown",
         "true",
         [&](const Preferences& p) { return boolText(p.firstRunMessageShown()); },
         "true",
         nullptr,
         {}},
        {"sync",
         [](Preferences& p) { p.setSyncScansToGallerion(true); },
         "syncScansToGallerion",
         "true",
         [&](const Preferences& p) { return boolText(p.syncScansToGallerion()); },
         "true",
         nullptr,
         {}},
        {"machineType",
         [](Preferences& p) { p.setLastMachineType(brindlex::Printer::QUINTOR_DUAL); },
         "lastMachineType",
         "quintor_dual",
         [](const Preferences& p) { return std::to_string(p.lastMachineType()); },
         "6",
         nullptr,
         {}},
        {"openDir",
         [](Preferences& p) { p.setLastOpenDir("/models/open"); },
         "lastOpenDir",
         "/models/open",
         [](const Preferences& p) { return text(p.lastOpenDir()); },
         "/models/open",
         nullptr,
         {}},
        {"saveDir",
         [](Preferences& p) { p.setLastSaveDir("/models/save"); },
         "lastSaveDir",
         "/models/save",
         [](const Preferences& p) { return text(p.lastSaveDir()); },
         "/models/save",
         nullptr,
         {}},
        {"printDir",
         [](Preferences& p) { p.setLastPrintFromFileDir("/models/print"); },
         "lastPrintFromFileDir",
         "/models/print",
         [](const Preferences& p) { return text(p.lastPrintFromFileDir()); },
         "/models/print",
         nullptr,
         {}},
        {"geometry",
         [&](Preferences& p) { p.setLastWindowGeometry(geometry); },
         "lastWindowGeometry",
         geometry.toStdString(),
         [&](const Preferences& p) { return std::to_string(p.lastWindowGeometry() == geometry); },
         "1",
         nullptr,
         {}},
        {"postUpgrade",
         [](Preferences& p) { p.markPostUpgradeMessageShown(); },
         "postUpgradeMessageVersion",
         "2.4.1.43",
         [](const Preferences& p) { return versionToString(p.postUpgradeMessageVersion()); },
         "2.4.1.43",
         nullptr,
         {}},
        {"leftColor", [](Preferences& p) { p.setLeftExtruderColor(QColor(1, 2, 3, 4)); },
         "leftExtruderColor", "1|2|3|4",
         [](const Preferences& p) { return colorText(p.leftExtruderColor()); }, "1,2,3,4",
         "leftExtruderColorChanged", QColor(1, 2, 3, 4)},
        {"rightColor", [](Preferences& p) { p.setRightExtruderColor(QColor(9, 8, 7)); },
         "rightExtruderColor", "9|8|7|255",
         [](const Preferences& p) { return colorText(p.rightExtruderColor()); }, "9,8,7,255",
         "rightExtruderColorChanged", QColor(9, 8, 7)},
        {"recent", [](Preferences& p) { p.addRecentFile("/m/a.stl"); }, "recentFilesList",
         "/m/a.stl", [](const Preferences& p) { return text(p.recentFilesList().join("|")); },
         "/m/a.stl", "recentFilesListChanged", QStringList{"/m/a.stl"}},
        {"skybox",
         [](Preferences& p) { p.setSkyboxSource(Graphics::SkyboxSubtle); },
         "Graphics/skyboxSource",
         "subtle",
         [](const Preferences& p) { return std::to_string(p.graphics().skyboxSource); },
         "1",
         "skyboxChanged",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a home of its own, so nothing stored by an earlier row can satisfy or
        // disturb this one. It has to be created before p, which must find this home's settings
        // file and not the fixture's.
        apptest::ProgramHome ownHome;
        Preferences p(Vantrell::Version(2, 4, 1, 43), nullptr);
        // QSignalSpy cannot be copied, hence the pointers. The signal's name is the key, so that
        // the loop below can match it with the row's signal. Being declared after p, the spies are
        // destroyed before it.
        std::map<std::string, std::unique_ptr<QSignalSpy>> spies;
        spies["leftExtruderColorChanged"] =
            std::make_unique<QSignalSpy>(&p, &Preferences::leftExtruderColorChanged);
        spies["rightExtruderColorChanged"] =
            std::make_unique<QSignalSpy>(&p, &Preferences::rightExtruderColorChanged);
        spies["recentFilesListChanged"] =
            std::make_unique<QSignalSpy>(&p, &Preferences::recentFilesListChanged);
        spies["skyboxChanged"] = std::make_unique<QSignalSpy>(&p, &Preferences::skyboxChanged);
        spies["gallerionAccessTokenChanged"] =
            std::make_unique<QSignalSpy>(&p, &Preferences::gallerionAccessTokenChanged);

        // The spies are already connected here and p is fully constructed, so the counts below
        // come from this one change.
        c.change(p);

        // A separate object looks at the raw key, so a wrong key or a wrong stored form fails even
        // when setter and getter agree with each other.
        QSettings file(ownHome.settingsFile(), QSettings::IniFormat);
        EXPECT_EQ(settingText(file.value(c.key)), c.storedValue);
        EXPECT_EQ(c.readBack(p), c.expected);
        for (auto& spy : spies) {
            // The null check has to come first, because comparing a std::string with a null
            // pointer is undefined.
            const bool expected = c.signal != nullptr && spy.first == c.signal;
            // Signals that do not belong to the row must have a count of 0, which catches a setter
            // that sends a neighbour's signal too. This is an assertion because at(0) below needs
            // a recorded signal; a failure ends the test with the remaining rows unrun.
            ASSERT_EQ(spy.second->count(), expected ? 1 : 0) << spy.first;
            if (expected && c.signalValue.isValid()) {
                EXPECT_EQ(spy.second->at(0).at(0), c.signalValue);
            }
        }
    }
}

// The spy records the argument as a QVariant, so this also depends on AccessToken being known to
// Qt's meta-type system.
TEST_F(PreferencesTest, TheAccessTokenSignalCarriesTheToken) {
    QSignalSpy spy(&preferences, &Preferences::gallerionAccessTokenChanged);
    preferences.setGallerionAccessToken(Gallerion::AccessToken("abc123"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<Gallerion::AccessToken>().bytes(), "abc123");
    EXPECT_EQ(preferences.gallerionAccessToken().bytes(), "abc123");
}

// Lists are written newest first. Each row stores a list directly, makes its change and compares
// the resulting list, the number of signals and the list carried by the last signal.
TEST_F(PreferencesTest, RecentFilesKeepTheNewestFirstWithinTheMaximum) {
    struct Case {
        const char* name;
        QStringList before;
        std::function<void(Preferences&)> change;
        QStringList after;
        // Raising the maximum to 20 leaves eight entries as they are and sends nothing. The last
        // row makes two calls and expects two signals, although the list is empty before and
        // after.
        int signalCount;
    };
    const QStringList eight{"h", "g", "f", "e", "d", "c", "b", "a"};
    // Ten entries fill the list under the maximum that applies when none is stored: adding "k"
    // puts it in front and pushes out "a", the oldest.
    const QStringList ten{"j", "i", "h", "g", "f", "e", "d", "c", "b", "a"};
    const Case cases[] = {
        {"third moves to the front",
         {"c", "b", "a"},
         [](Preferences& p) { p.addRecentFile("a"); },
         {"a", "c", "b"},
         1},
        {"letter case counts", {"a"}, [](Preferences& p) { p.addRecentFile("A"); }, {"A", "a"}, 1},
        {"eleventh drops the oldest",
         ten,
         [](Preferences& p) { p.addRecentFile("k"); },
         {"k", "j", "i", "h", "g", "f", "e", "d", "c", "b"},
         1},
        {"lowering the maximum",
         eight,
         [](Preferences& p) { p.setMaxRecentFiles(3); },
         {"h", "g", "f"},
         1},
        {"raising the maximum", eight, [](Preferences& p) { p.setMaxRecentFiles(20); }, eight, 0},
        {"a maximum of 0", eight, [](Preferences& p) { p.setMaxRecentFiles(0); }, {}, 1},
        {"adding under a maximum of 0",
         {},
         [](Preferences& p) {
             p.setMaxRecentFiles(0);
             p.addRecentFile("x");
         },
         {},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row may have stored a maximum, such as 3 or 0. Removing the key brings the
        // default back, which the rows that merely add a file rely on.
        preferences.settings()->remove("maxRecentFiles");
        // Writing the key directly gives exactly these entries in this order, without the
        // reordering and trimming of addRecentFile().
        preferences.settings()->setValue("recentFilesList", c.before);
        QSignalSpy spy(&preferences, &Preferences::recentFilesListChanged);
        c.change(preferences);
        EXPECT_EQ(text(preferences.recentFilesList().join("|")), text(c.after.join("|")));
        ASSERT_EQ(spy.count(), c.signalCount);
        // The row without a signal has to skip this, since last() needs a non-empty spy.
        if (c.signalCount > 0) {
            EXPECT_EQ(spy.last().at(0).toStringList(), c.after);
        }
    }
    // The loop has shown the effect of the maximum; this shows the key under which it is kept.
    preferences.setMaxRecentFiles(4);
    EXPECT_EQ(stored().value("maxRecentFiles").toInt(), 4);
}

// A stored colour needs at least three numbers from 0 to 255, otherwise the whole colour is
// replaced by the default 192,30,52,255. Alpha is treated more leniently: when it is missing or
// not a number, as in 10, 20, 30, x, the colour is kept with alpha 255. A value of another type,
// such as a QColor or a plain string, gives the default as well.
TEST_F(PreferencesTest, StoredColoursFallBackToTheDefaultWhenMalformed) {
    struct Case {
        QVariant stored;
        std::string left;
    };
    const Case cases[] = {
        {QStringList{"10", "20", "30"}, "10,20,30,255"},
        {QStringList{"10", "20", "30", "40"}, "10,20,30,40"},
        {QStringList{"10", "20", "30", "x"}, "10,20,30,255"},
        {QStringList{"10", "20"}, "192,30,52,255"},
        {QStringList{"10", "x", "30"}, "192,30,52,255"},
        {QStringList{"10", "20", "300"}, "192,30,52,255"},
        {QVariant::fromValue(QColor(1, 2, 3)), "192,30,52,255"},
        {"not a list", "192,30,52,255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // Written past the setter, which takes a QColor and so could not store these malformed
        // values.
        preferences.settings()->setValue("leftExtruderColor", c.stored);
        EXPECT_EQ(colorText(preferences.leftExtruderColor()), c.left);
    }
    // The fallback is the colour the caller passes in, here 5,6,7, and not one built into the
    // function.
    EXPECT_EQ(colorText(colorFromSetting(QStringList{"1", "2"}, QColor(5, 6, 7))), "5,6,7,255");
    // Alpha is written out as a fourth entry, and each number becomes decimal text.
    EXPECT_EQ(colorToSetting(QColor(0, 128, 255, 17)), QStringList({"0", "128", "255", "17"}));
}

TEST_F(PreferencesTest, UnknownStoredIdentifiersReadAsDefaultsWithAnErrorLine) {
    testsupport::LogCapture log;
    // Identifiers are case-sensitive: "Subtle" is not recognised although "subtle" is.
    preferences.settings()->setValue("Graphics/skyboxSource", "Subtle");
    EXPECT_EQ(preferences.graphics().skyboxSource, Graphics::SkyboxDefault);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Invalid SkyboxSource Subtle"});
    EXPECT_EQ(log.entries().at(0).severity, brindlex::Log::ERROR);

    // The messages are compared as a whole list, so those of the previous step have to go first.
    log.clear();
    preferences.settings()->setValue("lastMachineType", "corvela_3");
    // An unrecognised machine type reads as TYPE_UNKNOWN, unlike a missing one, which reads as
    // CORVELA_2 in a fresh file.
    EXPECT_EQ(preferences.lastMachineType(), brindlex::Printer::TYPE_UNKNOWN);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Invalid MachineType in preference file."});

    log.clear();
    // An unknown type is refused: the setter logs a line and leaves the key alone, so the
    // "corvela_3" written above is still there.
    preferences.setLastMachineType(brindlex::Printer::TYPE_UNKNOWN);
    EXPECT_EQ(stored().value("lastMachineType").toString(), "corvela_3");
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Invalid machine type"});
}

TEST_F(PreferencesTest, SkyboxImagesJoinTheSourceFolderAndTheSideFile) {
    testsupport::LogCapture log;
    // The built-in sources use their identifier as the folder name within the Qt resources, so
    // SkyboxSubtle and SkyboxTop give ":/skyboxes/subtle/top.png".
    preferences.setSkyboxSource(Graphics::SkyboxSubtle);
    EXPECT_EQ(text(preferences.skyboxImage(Preferences::SkyboxTop)), ":/skyboxes/subtle/top.png");
    EXPECT_TRUE(log.contains("Skybox image path: :/skyboxes/subtle/top.png"));

    preferences.setSkyboxSource(Graphics::SkyboxDefault);
    EXPECT_EQ(text(preferences.skyboxImage(Preferences::SkyboxBottom)),
              ":/skyboxes/default/bottom.png");

    // The custom folder is stored without a trailing slash, and the path still comes out with one
    // slash before the file name.
    preferences.settings()->setValue("Graphics/skyboxCustomPath", "/home/me/sky");
    preferences.setSkyboxSource(Graphics::SkyboxCustom);
    EXPECT_EQ(text(preferences.skyboxImage(Preferences::SkyboxLeft)), "/home/me/sky/left.png");

    // The order follows the numeric values of SkyboxSide, from 0 for front to 5 for bottom;
    // reordering the enum makes this loop fail.
    const char* const names[] = {"front.png", "left.png", "back.png",
                                 "right.png", "top.png",  "bottom.png"};
    for (int side = 0; side < 6; ++side) {
        EXPECT_EQ(text(skyboxFileNameFromSide(static_cast<Preferences::SkyboxSide>(side))),
                  names[side]);
    }

    // Drops the path lines logged by skyboxImage() above, so that the exact comparison below sees
    // just the three errors.
    log.clear();
    // 6 is one past the last side. Values outside an enum do not fail: they log a line and fall
    // back to the front image or the default source.
    EXPECT_EQ(text(skyboxFileNameFromSide(static_cast<Preferences::SkyboxSide>(6))), "front.png");
    Graphics odd;
    odd.skyboxSource = static_cast<Graphics::SkyboxSource>(7);
    EXPECT_EQ(text(skyboxPathPrefix(odd)), ":/skyboxes/default/");
    EXPECT_EQ(text(skyboxSourceToIdentifier(odd.skyboxSource)), "default");
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"Invalid side 6", "Invalid SkyboxSource 7",
                                                        "Invalid SkyboxSource 7"}));
    EXPECT_EQ(skyboxSourceFromIdentifier("custom"), Graphics::SkyboxCustom);
    EXPECT_EQ(text(skyboxSourceToIdentifier(Graphics::SkyboxSubtle)), "subtle");
}

// The last four parts count, so 0.1.2.3.4 gives 1.2.3.4. With fewer than four, the leftmost is
// repeated to fill the front: 2.4.1 becomes 2.2.4.1. Letters after a number are ignored, while a
// part that starts with a letter reads as 0, so 4b gives 4 and x1 gives 0. A number too large for
// an int stops at 2147483647.
TEST(VersionText, DigitRunsFromTheRightAndSaturate) {
    struct Case {
        const char* text;
        const char* version;
    };
    const Case cases[] = {
        {"2.4.1.43", "2.4.1.43"},
        {"2.4.1/43", "2.4.1.43"},
        {"", "0.0.0.0"},
        {"2.4.1", "2.2.4.1"},
        {"7", "7.7.7.7"},
        {"2.4b.x1.43rc", "2.4.0.43"},
        {"1.2.3.99999999999999999999", "1.2.3.2147483647"},
        {"0.1.2.3.4", "1.2.3.4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(versionToString(versionFromString(c.text)), c.version) << c.text;
    }
}

}  // namespace
