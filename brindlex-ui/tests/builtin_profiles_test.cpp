// The 13 built-in profiles in the library's resources, checked file by file
// against the expected settings written out here.
#include <testsupport/json.h>

#include <json/value.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Sorted by name, and the position is the profile's identity throughout: the test parameter
// indexes this list and the columns of the per-profile table alike. A new profile needs its entry
// here, a column at the same position there and a larger parameter range at the end.
const QStringList kNames = {
    "Vantrell ABS High",
    "Vantrell ABS Low",
    "Vantrell ABS Standard",
    "Vantrell ABS Standard with Dissolvable Filament Support",
    "Vantrell Dissolvable Filament High",
    "Vantrell Dissolvable Filament Low",
    "Vantrell Dissolvable Filament Standard",
    "Vantrell Flexible Filament High",
    "Vantrell Flexible Filament Low",
    "Vantrell Flexible Filament Standard",
    "Vantrell PLA High",
    "Vantrell PLA Low",
    "Vantrell PLA Standard",
};

// Members of every "tessaloom.json" in file order, with their values;
// "(varies)" takes the value from the per-profile table below.
const char* const kTopLevel =
    R"(`version` "2.4.0"; `layerHeightMinimum` (varies); `layerHeightMaximum` (varies); `layerHeight` (varies); `layerWidthMaximum` 0.4; `layerWidthMinimum` 0.4; `layerWidthRatio` (varies); `bedZOffset` 0.0; `startX` -110.4; `startY` -74.0; `startZ` 0.2; `defaultExtruder` 0; `rapidMoveFeedRateXY` 150; `rapidMoveFeedRateZ` 23; `minLayerDuration` 5.0; `minSpeedMultiplier` 0.3; `doDynamicSpeed` false; `dynamicSpeedCurvatureThreshold` (varies); `dynamicSpeedDetectionWindow` 3.0; `dynamicSpeedSlowdownRatio` (varies); `doDynamicSpeedGradually` true; `dynamicSpeedTransitionWindow` (varies); `dynamicSpeedTransitionShape` (varies); `doDynamicSpeedOutermostShell` true; `doDynamicSpeedInteriorShells` false; `doSplitLongMoves` true; `splitMinimumDistance` 0.4; `extruderTemp0` (varies); `extruderTemp1` (varies); `platformTemp` (varies); `numberOfShells` (varies); `infillShellSpacingMultiplier` 0.7; `insetDistanceMultiplier` 1.0; `roofThickness` (varies); `roofLayerCount_disabled` 4; `roofAnchorMargin` 0.4; `floorThickness` (varies); `floorLayerCount_disabled` 4; `coarseness` 0.0001; `sparseInfillPattern` "hexagonal"; `infillDensity` 0.1; `infillOrientationOffset` 0; `infillOrientationInterval` 90; `infillOrientationRange` 90; `gridSpacingMultiplier` (varies); `solidFillOrientationOffset` -45; `solidFillOrientationInterval` 90; `solidFillOrientationRange` 90; `doBacklashCompensation` false; `backlashEpsilon` 0.05; `backlashFeedback` 0.9; `backlashX` 0.0; `backlashY` 0.09; `doBridging` true; `bridgeAnchorMinimumLength` 0.8; `bridgeAnchorWidth` 0.8; `bridgeMaximumLength` 80.0; `bridgeSpacingMultiplier` 1.0; `doExternalSpurs` true; `doInternalSpurs` false; `maxSpurWidth` 0.5; `minSpurLength` (varies); `minSpurWidth` 0.12; `spurOverlap` 0.001; `doRaft` true; `defaultRaftMaterial` (varies); `doMixedRaft` (varies); `raftAligned` (varies); `raftBaseAngle` 0; `raftBaseDensity` 0.7; `raftBaseLayers` 1; `raftBaseRunGapRatio` 0.8; `raftBaseRunLength` 15.0; `raftBaseThickness` 0.3; `raftBaseWidth` 2.5; `raftInterfaceAngle` 45; `raftInterfaceDensity` 0.3; `raftInterfaceLayers` (varies); `raftInterfaceThickness` 0.27; `raftInterfaceWidth` 0.4; `raftModelSpacing` (varies); `raftOutset` (varies); `raftSurfaceAngle` 0; `raftSurfaceLayers` (varies); `raftSurfaceThickness` (varies); `doPurgeWall` (varies); `purgeWallModelOffset` 2.0; `purgeWallSpacing` 1.0; `purgeWallWidth` 0.5; `purgeWallBasePatternWidth` 8.0; `purgeWallBaseFilamentWidth` 2.0; `purgeWallBasePatternLength` 10.0; `purgeWallPatternWidth` 2.0; `purgeBucketSide` 4.0; `purgeWallXLength` 30; `anchorWidth` 2.0; `anchorExtrusionAmount` (varies); `anchorExtrusionSpeed` 2.0; `doSupport` (varies); `defaultSupportMaterial` (varies); `doMixedSupport` (varies); `doSupportUnderBridges` false; `supportAligned` (varies); `supportLeakyConnections` (varies); `supportDensity` (varies); `supportExtraDistance` (varies); `supportAngle` (varies); `supportModelSpacing` (varies); `supportExcessive` false; `doFanCommand` (varies); `fanLayer` (varies); `weightedFanCommand` -1; `doFanModulation` (varies); `fanModulationWindow` 0.1; `fanModulationThreshold` 0.5; `doPrintProgress` true; `startGcode` the empty string; `endGcode` the empty string; `commentClose` the empty string; `commentOpen` ";")";

// Written in the same notation as the list above: a name in backquotes, then its value as JSON
// text, with a semicolon, a space and the next backquote between members. It describes both
// entries of "extruderProfiles", since the test requires them to be equal.
const char* const kExtruderProfile =
    R"(`bridgesExtrusionProfile` "bridges"; `feedDiameter` 1.77; `feedstockMultiplier` 0.93; `firstLayerExtrusionProfile` "firstlayer"; `firstLayerRaftExtrusionProfile` "firstlayerraft"; `infillsExtrusionProfile` "infill"; `insetsExtrusionProfile` "insets"; `nozzleDiameter` 0.4; `outlinesExtrusionProfile` "outlines"; `raftBaseExtrusionProfile` "raftbase"; `restartExtraDistance` 0.0; `retractDistance` (varies); `retractRate` (varies); `toolchangeRetractDistance` 19.0; `toolchangeRetractRate` 6.0; `toolchangeRestartDistance` 18.5; `toolchangeRestartRate` 6.0)";

// One column per profile in name order; "-" means the member is absent.
const char* const kPerProfile = R"(
| `layerHeightMinimum` | 0.0 | 0.27 | 0.12 | - | 0.0 | 0.27 | 0.12 | 0.0 | 0.27 | 0.12 | 0.0 | 0.27 | 0.12 |
| `layerHeightMaximum` | 0.12 | 0.4 | 0.27 | - | 0.12 | 0.4 | 0.27 | 0.12 | 0.4 | 0.27 | 0.12 | 0.4 | 0.27 |
| `layerHeight` | 0.1 | 0.3 | 0.2 | 0.2 | 0.1 | 0.3 | 0.2 | 0.1 | 0.3 | 0.2 | 0.1 | 0.34 | 0.2 |
| `layerWidthRatio` | 1.48148 | 1.48148 | 1.48148 | 1.48148 | 1.48148 | 1.48148 | 1.48148 | 1.481481 | 1.481481 | 1.481481 | 1.481481 | 1.48148 | 1.481481 |
| `dynamicSpeedCurvatureThreshold` | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 180 | 180 | 15 |
| `dynamicSpeedSlowdownRatio` | 0.5 | 0.5 | 0.5 | 0.5 | 0.5 | 0.5 | 0.5 | 0.3 | 0.3 | 0.3 | 0.3 | 0.3 | 0.3 |
| `dynamicSpeedTransitionWindow` | 6.0 | 6.0 | 6.0 | 6.0 | 6.0 | 6.0 | 6.0 | 6.0 | 6.0 | 6.0 | 10.0 | 6.0 | 6.0 |
| `dynamicSpeedTransitionShape` | 0.4 | 0.4 | 0.4 | 0.4 | 0.4 | 0.4 | 0.4 | 0.4 | 0.4 | 0.4 | 0.6 | 0.4 | 0.4 |
| `extruderTemp0` | 230 | 230 | 230 | 230 | 250 | 250 | 250 | 100 | 100 | 100 | 230 | 230 | 230 |
| `extruderTemp1` | 230 | 230 | 230 | 250 | 250 | 250 | 250 | 230 | 230 | 230 | 230 | 230 | 230 |
| `platformTemp` | 110 | 110 | 110 | 110 | 110 | 110 | 110 | 0 | 0 | 0 | 0 | 0 | 0 |
| `numberOfShells` | 2 | 2 | 2 | 2 | 2 | 2 | 2 | 3 | 3 | 3 | 2 | 2 | 2 |
| `roofThickness` | 1.0 | 0.8 | 0.8 | 0.8 | 1.0 | 0.8 | 0.8 | 0.7 | 0.7 | 0.7 | 1.0 | 0.8 | 0.8 |
| `floorThickness` | 1.0 | 0.8 | 0.8 | 0.8 | 1.0 | 0.8 | 0.8 | 0.5 | 0.5 | 0.5 | 1.0 | 0.8 | 0.8 |
| `gridSpacingMultiplier` | 1.0 | 1.0 | 1.0 | 1.0 | 1.0 | 1.0 | 1.0 | 0.99 | 0.99 | 0.99 | 0.99 | 0.99 | 0.99 |
| `minSpurLength` | 0.4 | 0.34 | 0.34 | 0.34 | 0.4 | 0.34 | 0.34 | 0.34 | 0.34 | 0.34 | 0.34 | 0.34 | 0.34 |
| `defaultRaftMaterial` | 0 | 0 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 |
| `doMixedRaft` | true | true | true | true | true | true | true | true | true | true | false | false | false |
| `raftAligned` | true | true | true | false | true | true | true | true | true | true | true | true | true |
| `raftInterfaceLayers` | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 2 | 1 | 1 |
| `raftModelSpacing` | 0.35 | 0.35 | 0.35 | 0 | 0.35 | 0.35 | 0.35 | 0.2 | 0.28 | 0.28 | 0.21 | 0.34 | 0.21 |
| `raftOutset` | 4 | 4 | 4 | 4 | 4 | 4 | 4 | 6 | 6 | 6 | 4 | 4 | 4 |
| `raftSurfaceLayers` | 2 | 2 | 2 | 2 | 2 | 2 | 2 | 2 | 2 | 2 | 3 | 2 | 2 |
| `raftSurfaceThickness` | 0.14 | 0.2 | 0.2 | 0.2 | 0.14 | 0.2 | 0.2 | 0.27 | 0.27 | 0.27 | 0.27 | 0.27 | 0.27 |
| `doPurgeWall` | false | false | false | true | false | false | false | false | false | false | false | false | false |
| `anchorExtrusionAmount` | 5.0 | 5.0 | 5.0 | 5.0 | 5.0 | 5.0 | 5.0 | 0.0 | 0.0 | 0.0 | 5.0 | 5.0 | 5.0 |
| `doSupport` | false | false | false | true | false | false | false | true | true | true | false | false | false |
| `defaultSupportMaterial` | 0 | 0 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 |
| `doMixedSupport` | true | true | true | false | true | true | true | true | true | true | false | false | false |
| `supportAligned` | true | true | true | false | true | true | true | true | true | true | true | true | true |
| `supportLeakyConnections` | true | true | true | false | true | true | true | true | true | true | true | true | true |
| `supportDensity` | 0.2 | 0.2 | 0.2 | 0.35 | 0.2 | 0.2 | 0.2 | 0.2 | 0.2 | 0.2 | 0.2 | 0.2 | 0.2 |
| `supportExtraDistance` | 0.5 | 0.5 | 0.5 | 1.5 | 0.5 | 0.5 | 0.5 | 0.5 | 0.5 | 0.5 | 0.5 | 0.5 | 0.5 |
| `supportAngle` | 68.0 | 68.0 | 68.0 | 35.0 | 68.0 | 68.0 | 68.0 | 68.0 | 68.0 | 68.0 | 68.0 | 68.0 | 68.0 |
| `supportModelSpacing` | 0.4 | 0.4 | 0.4 | 0.15 | 0.4 | 0.4 | 0.4 | 0.7 | 0.7 | 0.7 | 0.4 | 0.4 | 0.4 |
| `doFanCommand` | false | false | false | false | false | false | false | true | true | true | true | true | true |
| `fanLayer` | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 0 | 0 | 0 | 1 | 1 | 1 |
| `doFanModulation` | false | false | false | false | false | false | false | false | false | false | true | true | true |
| `retractDistance` (both extruder profiles) | 1.3 | 1.3 | 1.3 | 1.3 | 1.3 | 1.3 | 1.3 | 1.3 | 1.3 | 1.3 | 1.0 | 1.3 | 1.3 |
| `retractRate` (both extruder profiles) | 25 | 25 | 25 | 25 | 25 | 25 | 25 | 25 | 25 | 25 | 20 | 25 | 25 |
| "firstlayerraft" `feedrate` | 50 | 50 | 50 | 50 | 50 | 50 | 50 | 30 | 30 | 30 | 50 | 50 | 50 |
| "infill" `feedrate` | 90 | 90 | 90 | 90 | 90 | 90 | 90 | 45 | 45 | 45 | 90 | 90 | 90 |
| "insets" `feedrate` | 90 | 90 | 90 | 90 | 90 | 90 | 90 | 45 | 45 | 45 | 90 | 90 | 90 |
)";

// The feed rates of the named extrusion profiles; 0 takes the value from
// the per-profile table.
const std::vector<std::pair<std::string, int>> kExtrusionProfiles = {
    {"bridges", 40}, {"firstlayer", 30}, {"firstlayerraft", 0}, {"infill", 0},
    {"insets", 0},   {"outlines", 40},   {"raftbase", 10}};

// Values are compared with ==, which tells JSON types apart: 0.0 is not 0.
Json::Value parse(const std::string& text) { return testsupport::parseJson(text); }

QByteArray resource(const QString& profile, const char* file) {
    // The leading colon selects Qt's compiled-in resources, so nothing is read from the disk's own
    // folders.
    QFile f(":/profiles/" + profile + "/" + file);
    // Opened without QIODevice::Text, which would turn CR LF into LF and defeat the line-ending
    // checks on the G-code. If opening fails, the failure is recorded and an empty array is
    // returned.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return f.readAll();
}

using Members = std::vector<std::pair<std::string, std::string>>;  // name, value text

// Turns a member list into name and value pairs, in a vector because the order is checked too. The
// values stay JSON text until they are compared, which keeps 0.0 apart from 0. For example,
// "`startZ` 0.2; `defaultExtruder` 0" gives {"startZ", "0.2"} and {"defaultExtruder", "0"}.
Members parseMemberList(const QString& text) {
    Members members;
    // The backquote belongs to the separator so that a semicolon inside a value, as in
    // `commentOpen`, does not split it.
    for (QString part : text.split("; `")) {
        // Splitting has already taken the opening backquote from every part but the first; this
        // removes that last one.
        part.remove(QRegularExpression("^`"));
        const int close = part.indexOf('`');
        QString value = part.mid(close + 1).trimmed();
        // The phrase stands for an empty JSON string; as it is, it would not parse as JSON.
        if (value == "the empty string") value = "\"\"";
        members.emplace_back(part.left(close).toStdString(), value.toStdString());
    }
    return members;
}

// Per-profile values by member name: "feedrate" rows are keyed by their
// extrusion profile's name.
std::map<std::string, QStringList> perProfileTable() {
    std::map<std::string, QStringList> table;
    // Skipping empty parts drops the line breaks at the start and end of the raw string, which
    // hold no row.
    for (const QString& line : QString(kPerProfile).split('\n', Qt::SkipEmptyParts)) {
        QStringList cells = line.split('|');
        // A row starts and ends with a bar, so splitting gives 16 cells: an empty one, the name,
        // 13 values and another empty one. This keeps the middle 14.
        cells = cells.mid(1, cells.size() - 2);
        for (QString& cell : cells) cell = cell.trimmed();
        QString name = cells.takeFirst();
        // The quoted name has to be tried first: all the feed rate rows also contain `feedrate` in
        // backquotes, and under that key each would replace the one before. So the row for
        // "infill" is stored as infill, while `retractDistance` is stored without the note that
        // follows it.
        const QRegularExpressionMatch quoted = QRegularExpression("^\"(\\w+)\"").match(name);
        name = quoted.hasMatch() ? quoted.captured(1)
                                 : QRegularExpression("`(\\w+)`").match(name).captured(1);
        // A missing or extra cell would shift the columns and compare profiles with each other's
        // values.
        EXPECT_EQ(cells.size(), 13) << name.toStdString();
        table[name.toStdString()] = cells;
    }
    return table;
}

// The keys of the outermost object in the order they appear in the text.
std::vector<std::string> topLevelKeys(const QString& text) {
    std::vector<std::string> keys;
    // Order is read from the text because a parsed Json::Value sorts its members by name. The
    // multiline option lets ^ match at every line start, and exactly four spaces must precede the
    // quote, so keys nested deeper are passed over. The files therefore have to keep their
    // four-space indentation.
    QRegularExpressionMatchIterator it =
        QRegularExpression("^    \"(\\w+)\":", QRegularExpression::MultilineOption)
            .globalMatch(text);
    while (it.hasNext()) keys.push_back(it.next().captured(1).toStdString());
    return keys;
}

// The parameter is a profile's position in kNames. Each test runs once per position and picks its
// expectations by the profile's name or by its column in the table.
class BuiltInProfiles : public testing::TestWithParam<int> {
protected:
    QString name() const { return kNames.at(GetParam()); }
    bool is(const char* material) const {
        // Matches the start of the name only, so "Vantrell ABS Standard with Dissolvable Filament
        // Support" counts as ABS and not as dissolvable.
        return name().startsWith(QString("Vantrell ") + material);
    }
    // ABS and dissolvable filament print on a heated plate.
    bool heated() const { return is("ABS") || is("Dissolvable"); }
    // The value of the per-profile table, or "-".
    std::string varying(const std::string& member) const {
        // The map's at() throws for a member without a row, so a "(varies)" entry with no row
        // fails the test instead of comparing with an empty value.
        return table.at(member).at(GetParam()).toStdString();
    }
    // Parsed anew for every test, as each one gets its own fixture object.
    std::map<std::string, QStringList> table = perProfileTable();
};

TEST(BuiltInProfileFolders, ThirteenFoldersInNameOrderEachWithFourFiles) {
    const QDir root(":/profiles");
    // Compares the whole list, so an extra folder fails just as a missing or renamed one does.
    EXPECT_EQ(root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), kNames);
    for (const QString& name : kNames) {
        // Sorted by name so that it can be compared with a fixed list; a fifth file would fail as
        // well.
        EXPECT_EQ(QDir(root.filePath(name)).entryList(QDir::Files, QDir::Name),
                  (QStringList{"end.gcode", "profile.json", "start.gcode", "tessaloom.json"}))
            << name.toStdString();
    }
}

TEST_P(BuiltInProfiles, ProfileJsonNamesTheSlicerAndEveryPrinterModel) {
    const QByteArray text = resource(name(), "profile.json");
    const Json::Value json = parse(text.toStdString());
    EXPECT_EQ(json["slicer"], Json::Value("tessaloom"));
    // Arrays compare element by element, so the order of the models matters too.
    EXPECT_EQ(json["machine_type"],
              parse(R"(["corvela_single", "corvela_dual", "corvela_2", "corvela_2x",
                        "quintor_single", "quintor_dual"])"));
    // Together with the two checks above, this rules out further members.
    EXPECT_EQ(json.size(), 2u);
    // Positions in the raw text show the order, which the parsed value no longer has.
    EXPECT_LT(text.indexOf("machine_type"), text.indexOf("slicer"));
}

TEST_P(BuiltInProfiles, SlicerSettingsHoldEveryMemberInOrderWithItsValue) {
    const QByteArray text = resource(name(), "tessaloom.json");
    const Json::Value json = parse(text.toStdString());
    // Looking up a member by name is only valid on an object, so the test stops here otherwise.
    ASSERT_TRUE(json.isObject());

    // Collects the keys the file should have, in file order. "comment" comes first and is absent
    // from the member list because its content has a test of its own.
    std::vector<std::string> order = {"comment"};
    for (const auto& member : parseMemberList(kTopLevel)) {
        const std::string value =
            member.second == "(varies)" ? varying(member.first) : member.second;
        SCOPED_TRACE(member.first);
        if (value == "-") {
            // A dash means the member must be missing altogether, not null, and it stays out of
            // the expected order. This concerns the two layer height limits of the profile with
            // dissolvable support.
            EXPECT_FALSE(json.isMember(member.first));
            continue;
        }
        order.push_back(member.first);
        EXPECT_EQ(json[member.first], parse(value)) << "expected " << value;
    }
    // These two end the file; their contents are checked below.
    order.push_back("extruderProfiles");
    order.push_back("extrusionProfiles");
    EXPECT_EQ(topLevelKeys(QString::fromUtf8(text)), order);
    // Counts the parsed members, which does not depend on indentation, so it also catches a key
    // that the pattern in topLevelKeys() passes over.
    EXPECT_EQ(json.size(), order.size());

    const Json::Value& extruders = json["extruderProfiles"];
    ASSERT_TRUE(extruders.isArray());
    ASSERT_EQ(extruders.size(), 2u);
    // With both entries equal, checking the first one below covers the second.
    EXPECT_EQ(extruders[0], extruders[1]);
    const Members extruderMembers = parseMemberList(kExtruderProfile);
    // The loop only looks for expected members; the count excludes additional ones.
    EXPECT_EQ(extruders[0].size(), extruderMembers.size());
    for (const auto& member : extruderMembers) {
        SCOPED_TRACE(member.first);
        const std::string value =
            member.second == "(varies)" ? varying(member.first) : member.second;
        EXPECT_EQ(extruders[0][member.first], parse(value)) << "expected " << value;
    }

    const Json::Value& extrusion = json["extrusionProfiles"];
    ASSERT_TRUE(extrusion.isObject());
    EXPECT_EQ(extrusion.size(), kExtrusionProfiles.size());
    const bool flexible = is("Flexible");
    for (const auto& profile : kExtrusionProfiles) {
        SCOPED_TRACE(profile.first);
        // A fixed rate is used directly, so "bridges" expects 40. Zero means the rate is looked up
        // under the profile's name: "infill" expects 45 for Flexible Filament High and 90 for ABS
        // High.
        const Json::Value feedrate =
            parse(profile.second ? std::to_string(profile.second) : varying(profile.first));
        EXPECT_EQ(extrusion[profile.first]["feedrate"], feedrate);
        // Written as text with a decimal point so that it parses as a real number; a whole 230 in
        // the file would not be equal.
        EXPECT_EQ(extrusion[profile.first]["temperature_disabled"],
                  parse(flexible ? "100.0" : "230.0"));
        EXPECT_EQ(extrusion[profile.first].size(), 2u);
    }
}

TEST_P(BuiltInProfiles, CommentSaysWhatTheProfileIs) {
    const Json::Value comment = parse(resource(name(), "tessaloom.json").toStdString())["comment"];
    // The only profile whose comment has two lines, so it is compared in full and the checks for
    // three lines are skipped.
    if (name() == "Vantrell ABS Standard with Dissolvable Filament Support") {
        EXPECT_EQ(
            comment,
            parse(R"(["This is a profile for printing ABS on the right extruder with dissolvable",
                            "support and raft on the left"])"));
        return;
    }
    // The entries are indexed below, so a different count ends the test here.
    ASSERT_EQ(comment.size(), 3u);
    EXPECT_NE(comment[0].asString().find("custom profile for the Vantrell Slicer"),
              std::string::npos);
    EXPECT_NE(comment[1].asString().find("slice settings"), std::string::npos);
    EXPECT_NE(comment[2].asString().find("https://"), std::string::npos);
}

// The lines of a G-code file, after checking that every line ends in CR LF.
QStringList gcodeLines(const QByteArray& text) {
    EXPECT_TRUE(text.endsWith("\r\n"));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(text.count('\n'), text.count("\r\n"));
    // The final CR LF leaves an empty string at the end of the list, which the next line removes:
    // "A\r\nB\r\n" splits into A, B and an empty string. Even empty input yields one element, so
    // there is always something to remove.
    QStringList lines = QString::fromUtf8(text).split("\r\n");
    lines.removeLast();
    return lines;
}

// The header, the blank line, then the command lines (without their
// comments) and the comment-only lines marked "(...)".
QStringList gcodeBody(const QByteArray& text) {
    // Reduces a script to what the tests compare: commands keep their text and position, while the
    // wording of comments may change freely.
    const QStringList lines = gcodeLines(text);
    EXPECT_GT(lines.size(), 7);
    // The header is six lines, at positions 0 to 5.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(lines[i].startsWith("(*** ") && lines[i].endsWith(" ***)"))
            << lines[i].toStdString();
    }
    // The separating line holds a single space and is not empty. value() returns an empty string
    // when the list is too short, so that case fails as an ordinary mismatch.
    EXPECT_EQ(lines.value(6), " ");
    QStringList body;
    for (const QString& line : lines.mid(7)) {
        if (line.startsWith('(')) {
            EXPECT_TRUE(line.endsWith(')')) << line.toStdString();
            // Keeps the place of the comment in the sequence without fixing its wording.
            body << "(...)";
            continue;
        }
        // Every command says what it does.
        const int comment = line.indexOf(" (");
        // The position must be above zero so that some command text stands before the comment.
        EXPECT_TRUE(comment > 0 && line.endsWith(')')) << line.toStdString();
        // "M104 S0 T0 (...)" becomes "M104 S0 T0". A command switched off by a leading semicolon
        // comes through here too and keeps the semicolon, so the tests can tell active lines from
        // inactive ones.
        body << line.left(comment);
    }
    return body;
}

TEST_P(BuiltInProfiles, StartGcodeHomesWaitsAndHeatsForTheMaterial) {
    // The values for ABS and PLA, including ABS with dissolvable support, because is() looks only
    // at the start of the name.
    QString right = "230", left = "230";
    if (is("Dissolvable")) right = left = "250";
    // The left values go into a line that starts with a semicolon. They are the script's own and
    // need not match `extruderTemp1` in the settings table, which has 230 for flexible filament
    // where this has 110.
    if (is("Flexible")) right = "100", left = "110";
    // Without a heated plate the plate commands remain in the script but are turned into comments
    // by the semicolon.
    const QString platform = heated() ? "" : ";";
    const QStringList expected = {"M136",
                                  "M73 P0",
                                  "G162 X Y F2000",
                                  "G161 Z F900",
                                  "G92 X0 Y0 Z-5 A0 B0",
                                  "G1 Z0.0 F900",
                                  "G161 Z F100",
                                  "M132 X Y Z A B",
                                  "G92 X152 Y72 Z0 A0 B0",
                                  "G1 X-112 Y-73 Z150 F3300.0",
                                  "G130 X20 Y20 A20 B20",
                                  "M135 T0",
                                  ";M135 T1",
                                  "(...)",
                                  platform + "M109 T0 S110",
                                  platform + "M134 T0",
                                  "M104 T0 S" + right,
                                  ";M104 T1 S" + left,
                                  "M133 T0",
                                  ";M133 T1",
                                  "G130 X127 Y127 A127 B127",
                                  "(...)"};
    const QByteArray text = resource(name(), "start.gcode");
    EXPECT_EQ(gcodeBody(text), expected);
    // The comment before the plate lines tells how to switch them.
    const QStringList lines = gcodeLines(text);
    // Searching a string list with a pattern requires the whole entry to match, hence the trailing
    // ".*". The optional semicolon finds the line whether it is active or not.
    const int plate = lines.indexOf(QRegularExpression("^;?M109 .*"));
    // The hint describes the opposite of the current state: a script that heats explains how to
    // print without heating, the others how to heat. If no plate line was found, value() gets a
    // negative index and returns an empty string, which fails the check.
    EXPECT_TRUE(lines.value(plate - 1).contains(heated() ? "without heating" : "To heat"));
    // The extruder comments read 230 even where flexible filament runs cooler.
    if (is("Flexible")) {
        // filter() accepts a match anywhere in the line, so the pattern needs its ^. It picks the
        // lines of both extruders. Their commands say S100 and S110, so a 230 can only come from
        // the comment.
        for (const QString& line : lines.filter(QRegularExpression("^;?M104 "))) {
            EXPECT_TRUE(line.contains("230")) << line.toStdString();
        }
    }
}

TEST_P(BuiltInProfiles, EndGcodeParksCoolsAndPlaysTheTune) {
    const QByteArray text = resource(name(), "end.gcode");
    EXPECT_EQ(gcodeBody(text),
              (QStringList{"M18 A B", "G1 Z155 F900", "G162 X Y F2000", "M18 X Y Z", "M104 S0 T0",
                           ";M104 S0 T1", QString(heated() ? "" : ";") + "M109 S0 T0", "M70 P5",
                           "M72 P1", "M73 P100", "M137", "(...)"}));
    // gcodeBody() cuts comments off, so this one is looked up in the full lines, where contains()
    // needs an exact match of the entire line.
    EXPECT_TRUE(gcodeLines(text).contains("M70 P5 (We <3 Making Things!)"));
}

// The upper end is excluded, so the parameters run from 0 to 12, one for each entry of kNames.
INSTANTIATE_TEST_SUITE_P(Each, BuiltInProfiles, testing::Range(0, 13),
                         [](const testing::TestParamInfo<int>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique. Dropping the nine characters of "Vantrell " and all the
                             // spaces turns "Vantrell ABS High" into ABSHigh.
                             return kNames.at(info.param).mid(9).remove(' ').toStdString();
                         });

}  // namespace
