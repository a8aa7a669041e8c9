// Writes the library's 13 built-in slicer profiles into resources/profiles:
// one folder per profile with "profile.json", "tessaloom.json", "start.gcode"
// and "end.gcode", plus the resource list "profiles.qrc" beside them.
//
// Usage: brindlex-ui-write-profiles <resources folder>
// The output depends on nothing but the tables below, so running the program
// again gives the same files.

#include <json/value.h>
#include <json/writer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The profiles in name order. The column of each one in the value table below
// is its index here.
enum Material { ABS, Dissolvable, Flexible, PLA };

// The name serves as the folder name and as part of the resource path. The material selects the
// G-code and the temperature noted in the extrusion profiles.
struct BuiltIn {
    const char* name;
    Material material;
};

// Position in this list is the column in the value table: "Vantrell PLA High" is entry 10 and
// reads the eleventh value of a row. Adding or moving a profile means changing every row below in
// the same way, as well as kCount.
const BuiltIn kProfiles[] = {
    {"Vantrell ABS High", ABS},
    {"Vantrell ABS Low", ABS},
    {"Vantrell ABS Standard", ABS},
    {"Vantrell ABS Standard with Dissolvable Filament Support", ABS},
    {"Vantrell Dissolvable Filament High", Dissolvable},
    {"Vantrell Dissolvable Filament Low", Dissolvable},
    {"Vantrell Dissolvable Filament Standard", Dissolvable},
    {"Vantrell Flexible Filament High", Flexible},
    {"Vantrell Flexible Filament Low", Flexible},
    {"Vantrell Flexible Filament Standard", Flexible},
    {"Vantrell PLA High", PLA},
    {"Vantrell PLA Low", PLA},
    {"Vantrell PLA Standard", PLA},
};
// Has to equal the number of entries in kProfiles. The compiler does not compare the two, and main
// loops up to this number, so a larger value would read past the list and a smaller one would drop
// profiles silently.
constexpr int kCount = 13;
// Index of "Vantrell ABS Standard with Dissolvable Filament Support", which gets its own comment
// text in commentLines. It has to move along if the profiles are reordered.
constexpr int kDissolvableSupport = 3;

// Values that differ by profile, as JSON tokens; "-" leaves the member out.
struct Varying {
    // The key that varying() searches for. It is usually the JSON member name; the three feed rate
    // rows at the end are named through Member::from instead.
    const char* member;
    // Tokens are copied to the output unchanged, so 6.0 stays 6.0 and 1.48148 stays distinct from
    // 1.481481. Too many values in a row do not compile, but too few leave null pointers at the
    // end, which the code does not check for.
    const char* values[kCount];
};

// clang-format off
const Varying kVarying[] = {
    {"layerHeightMinimum", {"0.0", "0.27", "0.12", "-", "0.0", "0.27", "0.12", "0.0", "0.27", "0.12", "0.0", "0.27", "0.12"}},
    {"layerHeightMaximum", {"0.12", "0.4", "0.27", "-", "0.12", "0.4", "0.27", "0.12", "0.4", "0.27", "0.12", "0.4", "0.27"}},
    {"layerHeight", {"0.1", "0.3", "0.2", "0.2", "0.1", "0.3", "0.2", "0.1", "0.3", "0.2", "0.1", "0.34", "0.2"}},
    {"layerWidthRatio", {"1.48148", "1.48148", "1.48148", "1.48148", "1.48148", "1.48148", "1.48148", "1.481481", "1.481481", "1.481481", "1.481481", "1.48148", "1.481481"}},
    {"dynamicSpeedCurvatureThreshold", {"15", "15", "15", "15", "15", "15", "15", "15", "15", "15", "180", "180", "15"}},
    {"dynamicSpeedSlowdownRatio", {"0.5", "0.5", "0.5", "0.5", "0.5", "0.5", "0.5", "0.3", "0.3", "0.3", "0.3", "0.3", "0.3"}},
    {"dynamicSpeedTransitionWindow", {"6.0", "6.0", "6.0", "6.0", "6.0", "6.0", "6.0", "6.0", "6.0", "6.0", "10.0", "6.0", "6.0"}},
    {"dynamicSpeedTransitionShape", {"0.4", "0.4", "0.4", "0.4", "0.4", "0.4", "0.4", "0.4", "0.4", "0.4", "0.6", "0.4", "0.4"}},
    {"extruderTemp0", {"230", "230", "230", "230", "250", "250", "250", "100", "100", "100", "230", "230", "230"}},
    {"extruderTemp1", {"230", "230", "230", "250", "250", "250", "250", "230", "230", "230", "230", "230", "230"}},
    {"platformTemp", {"110", "110", "110", "110", "110", "110", "110", "0", "0", "0", "0", "0", "0"}},
    {"numberOfShells", {"2", "2", "2", "2", "2", "2", "2", "3", "3", "3", "2", "2", "2"}},
    {"roofThickness", {"1.0", "0.8", "0.8", "0.8", "1.0", "0.8", "0.8", "0.7", "0.7", "0.7", "1.0", "0.8", "0.8"}},
    {"floorThickness", {"1.0", "0.8", "0.8", "0.8", "1.0", "0.8", "0.8", "0.5", "0.5", "0.5", "1.0", "0.8", "0.8"}},
    {"gridSpacingMultiplier", {"1.0", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0", "0.99", "0.99", "0.99", "0.99", "0.99", "0.99"}},
    {"minSpurLength", {"0.4", "0.34", "0.34", "0.34", "0.4", "0.34", "0.34", "0.34", "0.34", "0.34", "0.34", "0.34", "0.34"}},
    {"defaultRaftMaterial", {"0", "0", "0", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
    {"doMixedRaft", {"true", "true", "true", "true", "true", "true", "true", "true", "true", "true", "false", "false", "false"}},
    {"raftAligned", {"true", "true", "true", "false", "true", "true", "true", "true", "true", "true", "true", "true", "true"}},
    {"raftInterfaceLayers", {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "2", "1", "1"}},
    {"raftModelSpacing", {"0.35", "0.35", "0.35", "0", "0.35", "0.35", "0.35", "0.2", "0.28", "0.28", "0.21", "0.34", "0.21"}},
    {"raftOutset", {"4", "4", "4", "4", "4", "4", "4", "6", "6", "6", "4", "4", "4"}},
    {"raftSurfaceLayers", {"2", "2", "2", "2", "2", "2", "2", "2", "2", "2", "3", "2", "2"}},
    {"raftSurfaceThickness", {"0.14", "0.2", "0.2", "0.2", "0.14", "0.2", "0.2", "0.27", "0.27", "0.27", "0.27", "0.27", "0.27"}},
    {"doPurgeWall", {"false", "false", "false", "true", "false", "false", "false", "false", "false", "false", "false", "false", "false"}},
    {"anchorExtrusionAmount", {"5.0", "5.0", "5.0", "5.0", "5.0", "5.0", "5.0", "0.0", "0.0", "0.0", "5.0", "5.0", "5.0"}},
    {"doSupport", {"false", "false", "false", "true", "false", "false", "false", "true", "true", "true", "false", "false", "false"}},
    {"defaultSupportMaterial", {"0", "0", "0", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
    {"doMixedSupport", {"true", "true", "true", "false", "true", "true", "true", "true", "true", "true", "false", "false", "false"}},
    {"supportAligned", {"true", "true", "true", "false", "true", "true", "true", "true", "true", "true", "true", "true", "true"}},
    {"supportLeakyConnections", {"true", "true", "true", "false", "true", "true", "true", "true", "true", "true", "true", "true", "true"}},
    {"supportDensity", {"0.2", "0.2", "0.2", "0.35", "0.2", "0.2", "0.2", "0.2", "0.2", "0.2", "0.2", "0.2", "0.2"}},
    {"supportExtraDistance", {"0.5", "0.5", "0.5", "1.5", "0.5", "0.5", "0.5", "0.5", "0.5", "0.5", "0.5", "0.5", "0.5"}},
    {"supportAngle", {"68.0", "68.0", "68.0", "35.0", "68.0", "68.0", "68.0", "68.0", "68.0", "68.0", "68.0", "68.0", "68.0"}},
    {"supportModelSpacing", {"0.4", "0.4", "0.4", "0.15", "0.4", "0.4", "0.4", "0.7", "0.7", "0.7", "0.4", "0.4", "0.4"}},
    {"doFanCommand", {"false", "false", "false", "false", "false", "false", "false", "true", "true", "true", "true", "true", "true"}},
    {"fanLayer", {"1", "1", "1", "1", "1", "1", "1", "0", "0", "0", "1", "1", "1"}},
    {"doFanModulation", {"false", "false", "false", "false", "false", "false", "false", "false", "false", "false", "true", "true", "true"}},
    {"retractDistance", {"1.3", "1.3", "1.3", "1.3", "1.3", "1.3", "1.3", "1.3", "1.3", "1.3", "1.0", "1.3", "1.3"}},
    {"retractRate", {"25", "25", "25", "25", "25", "25", "25", "25", "25", "25", "20", "25", "25"}},
    {"firstlayerraftFeedrate", {"50", "50", "50", "50", "50", "50", "50", "30", "30", "30", "50", "50", "50"}},
    {"infillFeedrate", {"90", "90", "90", "90", "90", "90", "90", "45", "45", "45", "90", "90", "90"}},
    {"insetsFeedrate", {"90", "90", "90", "90", "90", "90", "90", "45", "45", "45", "90", "90", "90"}},
};
// clang-format on

// A member of a settings object: its value token, or "*" when the value
// comes from the table above under the same name (or under `from`).
struct Member {
    // The JSON key, written in quotes by the code that uses it.
    const char* name;
    // Copied as it stands, so a string value has to bring its own quotes: "\"hexagonal\"" comes
    // out as a JSON string, while 0.4 comes out as a number.
    const char* value;
    // Needed where the key differs from the row name: "infill" takes its feed rate from
    // "infillFeedrate". Left null, writeMembers looks the value up under the member's own name.
    const char* from = nullptr;
};

// Compared by address and not by text. A table entry has to use this constant itself; a separate
// "*" literal might not be recognised and would then be written out as a value.
const char* const kVaries = "*";

// The order here is the order in tessaloom.json. A varying entry needs a row of the same name in
// kVarying, otherwise the program stops when it reaches it. For profile 3 the two layer height
// limits are left out, because their value there is "-".
const std::vector<Member> kTopLevel = {
    {"version", "\"2.4.0\""},
    {"layerHeightMinimum", kVaries},
    {"layerHeightMaximum", kVaries},
    {"layerHeight", kVaries},
    {"layerWidthMaximum", "0.4"},
    {"layerWidthMinimum", "0.4"},
    {"layerWidthRatio", kVaries},
    {"bedZOffset", "0.0"},
    {"startX", "-110.4"},
    {"startY", "-74.0"},
    {"startZ", "0.2"},
    {"defaultExtruder", "0"},
    {"rapidMoveFeedRateXY", "150"},
    {"rapidMoveFeedRateZ", "23"},
    {"minLayerDuration", "5.0"},
    {"minSpeedMultiplier", "0.3"},
    {"doDynamicSpeed", "false"},
    {"dynamicSpeedCurvatureThreshold", kVaries},
    {"dynamicSpeedDetectionWindow", "3.0"},
    {"dynamicSpeedSlowdownRatio", kVaries},
    {"doDynamicSpeedGradually", "true"},
    {"dynamicSpeedTransitionWindow", kVaries},
    {"dynamicSpeedTransitionShape", kVaries},
    {"doDynamicSpeedOutermostShell", "true"},
    {"doDynamicSpeedInteriorShells", "false"},
    {"doSplitLongMoves", "true"},
    {"splitMinimumDistance", "0.4"},
    {"extruderTemp0", kVaries},
    {"extruderTemp1", kVaries},
    {"platformTemp", kVaries},
    {"numberOfShells", kVaries},
    {"infillShellSpacingMultiplier", "0.7"},
    {"insetDistanceMultiplier", "1.0"},
    {"roofThickness", kVaries},
    {"roofLayerCount_disabled", "4"},
    {"roofAnchorMargin", "0.4"},
    {"floorThickness", kVaries},
    {"floorLayerCount_disabled", "4"},
    {"coarseness", "0.0001"},
    {"sparseInfillPattern", "\"hexagonal\""},
    {"infillDensity", "0.1"},
    {"infillOrientationOffset", "0"},
    {"infillOrientationInterval", "90"},
    {"infillOrientationRange", "90"},
    {"gridSpacingMultiplier", kVaries},
    {"solidFillOrientationOffset", "-45"},
    {"solidFillOrientationInterval", "90"},
    {"solidFillOrientationRange", "90"},
    {"doBacklashCompensation", "false"},
    {"backlashEpsilon", "0.05"},
    {"backlashFeedback", "0.9"},
    {"backlashX", "0.0"},
    {"backlashY", "0.09"},
    {"doBridging", "true"},
    {"bridgeAnchorMinimumLength", "0.8"},
    {"bridgeAnchorWidth", "0.8"},
    {"bridgeMaximumLength", "80.0"},
    {"bridgeSpacingMultiplier", "1.0"},
    {"doExternalSpurs", "true"},
    {"doInternalSpurs", "false"},
    {"maxSpurWidth", "0.5"},
    {"minSpurLength", kVaries},
    {"minSpurWidth", "0.12"},
    {"spurOverlap", "0.001"},
    {"doRaft", "true"},
    {"defaultRaftMaterial", kVaries},
    {"doMixedRaft", kVaries},
    {"raftAligned", kVaries},
    {"raftBaseAngle", "0"},
    {"raftBaseDensity", "0.7"},
    {"raftBaseLayers", "1"},
    {"raftBaseRunGapRatio", "0.8"},
    {"raftBaseRunLength", "15.0"},
    {"raftBaseThickness", "0.3"},
    {"raftBaseWidth", "2.5"},
    {"raftInterfaceAngle", "45"},
    {"raftInterfaceDensity", "0.3"},
    {"raftInterfaceLayers", kVaries},
    {"raftInterfaceThickness", "0.27"},
    {"raftInterfaceWidth", "0.4"},
    {"raftModelSpacing", kVaries},
    {"raftOutset", kVaries},
    {"raftSurfaceAngle", "0"},
    {"raftSurfaceLayers", kVaries},
    {"raftSurfaceThickness", kVaries},
    {"doPurgeWall", kVaries},
    {"purgeWallModelOffset", "2.0"},
    {"purgeWallSpacing", "1.0"},
    {"purgeWallWidth", "0.5"},
    {"purgeWallBasePatternWidth", "8.0"},
    {"purgeWallBaseFilamentWidth", "2.0"},
    {"purgeWallBasePatternLength", "10.0"},
    {"purgeWallPatternWidth", "2.0"},
    {"purgeBucketSide", "4.0"},
    {"purgeWallXLength", "30"},
    {"anchorWidth", "2.0"},
    {"anchorExtrusionAmount", kVaries},
    {"anchorExtrusionSpeed", "2.0"},
    {"doSupport", kVaries},
    {"defaultSupportMaterial", kVaries},
    {"doMixedSupport", kVaries},
    {"doSupportUnderBridges", "false"},
    {"supportAligned", kVaries},
    {"supportLeakyConnections", kVaries},
    {"supportDensity", kVaries},
    {"supportExtraDistance", kVaries},
    {"supportAngle", kVaries},
    {"supportModelSpacing", kVaries},
    {"supportExcessive", "false"},
    {"doFanCommand", kVaries},
    {"fanLayer", kVaries},
    {"weightedFanCommand", "-1"},
    {"doFanModulation", kVaries},
    {"fanModulationWindow", "0.1"},
    {"fanModulationThreshold", "0.5"},
    {"doPrintProgress", "true"},
    {"startGcode", "\"\""},
    {"endGcode", "\"\""},
    {"commentClose", "\"\""},
    {"commentOpen", "\";\""},
};

// Written once for each of the two extruders with the same values. Only the two retract settings
// depend on the profile: "Vantrell PLA High" gets 1.0 and 20, the others 1.3 and 25.
const std::vector<Member> kExtruderProfile = {
    {"bridgesExtrusionProfile", "\"bridges\""},
    {"feedDiameter", "1.77"},
    {"feedstockMultiplier", "0.93"},
    {"firstLayerExtrusionProfile", "\"firstlayer\""},
    {"firstLayerRaftExtrusionProfile", "\"firstlayerraft\""},
    {"infillsExtrusionProfile", "\"infill\""},
    {"insetsExtrusionProfile", "\"insets\""},
    {"nozzleDiameter", "0.4"},
    {"outlinesExtrusionProfile", "\"outlines\""},
    {"raftBaseExtrusionProfile", "\"raftbase\""},
    {"restartExtraDistance", "0.0"},
    {"retractDistance", kVaries},
    {"retractRate", kVaries},
    {"toolchangeRetractDistance", "19.0"},
    {"toolchangeRetractRate", "6.0"},
    {"toolchangeRestartDistance", "18.5"},
    {"toolchangeRestartRate", "6.0"},
};

// The named extrusion profiles and their feed rates.
const std::vector<Member> kExtrusionProfiles = {
    {"bridges", "40"},
    {"firstlayer", "30"},
    {"firstlayerraft", kVaries, "firstlayerraftFeedrate"},
    {"infill", kVaries, "infillFeedrate"},
    {"insets", kVaries, "insetsFeedrate"},
    {"outlines", "40"},
    {"raftbase", "10"},
};

// Every profile.json lists all of these, whatever the profile.
const char* const kMachineTypes[] = {"corvela_single", "corvela_dual",   "corvela_2",
                                     "corvela_2x",     "quintor_single", "quintor_dual"};

// Finds the row by its text and returns the token of one column: varying("layerHeight", 11) gives
// "0.34", the value of "Vantrell PLA Low". The column is not checked and has to lie between 0 and
// kCount - 1. A name without a row ends the program with code 1, so a misspelled table entry
// cannot slip into the output unnoticed.
const char* varying(const std::string& member, int column) {
    for (const Varying& row : kVarying) {
        if (member == row.member) return row.values[column];
    }
    std::fprintf(stderr, "no values for %s\n", member.c_str());
    std::exit(1);
}

// Puts a backslash before quotes and backslashes, so a\b becomes "a\\b". Control characters such
// as a line break are passed through and would make the JSON invalid, so the texts must not
// contain any.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Writes the members of one object, one per line, in the given order.
void writeMembers(std::ostream& out, const std::vector<Member>& members, int column,
                  const std::string& indent, bool moreFollow) {
    // The lines are collected before any is written, because a member may drop out. Only then is
    // it known which line is the last, and so which one goes without a comma.
    std::vector<std::string> lines;
    for (const Member& member : members) {
        // A fixed member uses its own token. A varying one is looked up under `from` if that is
        // set and under its name otherwise.
        const std::string token = member.value == kVaries
                                      ? varying(member.from ? member.from : member.name, column)
                                      : member.value;
        // "-" is a marker of the table and not a JSON value, so it must not reach the output.
        if (token == "-") continue;
        lines.push_back(indent + quoted(member.name) + ": " + token);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        // The last line gets a comma only if the caller writes more members into the same object
        // after it. JSON allows no trailing comma, so moreFollow has to match what comes next.
        out << lines[i] << (i + 1 < lines.size() || moreFollow ? ",\n" : "\n");
    }
}

// JSON has no comments, so these lines become the strings of a "comment" array at the top of
// tessaloom.json.
std::vector<std::string> commentLines(int column) {
    if (column == kDissolvableSupport) {
        return {"This is a profile for printing ABS on the right extruder with dissolvable",
                "support and raft on the left"};
    }
    return {"This is a custom profile for the Vantrell Slicer.",
            "Editing the values in this file changes the slice settings.",
            "The settings are described at https://www.vantrell.example/support/slicer/profiles"};
}

// Builds the document as text, which keeps the order of the tables and the exact spelling of
// numbers such as 5.0. The brackets and commas between the sections are therefore this function's
// own job and have to be kept in step when a section is added or removed.
std::string tessaloomJson(int column) {
    std::ostringstream out;
    out << "{\n    \"comment\": [\n";
    const std::vector<std::string> comment = commentLines(column);
    for (size_t i = 0; i < comment.size(); ++i) {
        out << "        " << quoted(comment[i]) << (i + 1 < comment.size() ? ",\n" : "\n");
    }
    out << "    ],\n";
    // More follows, since "extruderProfiles" comes next in the same object and the last member
    // needs its comma.
    writeMembers(out, kTopLevel, column, "    ", true);
    out << "    \"extruderProfiles\": [\n";
    for (int extruder = 0; extruder < 2; ++extruder) {
        out << "        {\n";
        // The retract values depend on the column and not on the extruder, so both blocks come out
        // identical. Nothing follows inside the block, hence no comma at its end.
        writeMembers(out, kExtruderProfile, column, "            ", false);
        out << (extruder == 0 ? "        },\n" : "        }\n");
    }
    out << "    ],\n";
    out << "    \"extrusionProfiles\": {\n";
    // Depends on the material alone, and the six extrusion profiles share it. It is written under
    // "temperature_disabled"; the per-extruder temperatures come from the extruderTemp rows.
    const char* temperature = kProfiles[column].material == Flexible ? "100.0" : "230.0";
    for (size_t i = 0; i < kExtrusionProfiles.size(); ++i) {
        const Member& profile = kExtrusionProfiles[i];
        // Unlike writeMembers, this does not fall back to the name, so a varying entry in
        // kExtrusionProfiles must set `from`. For column 7 the entry "infill" reads
        // "infillFeedrate" and gets 45, while "outlines" keeps its fixed 40.
        const std::string feedrate =
            profile.value == kVaries ? varying(profile.from, column) : profile.value;
        out << "        " << quoted(profile.name) << ": {\n"
            << "            \"feedrate\": " << feedrate << ",\n"
            << "            \"temperature_disabled\": " << temperature << "\n"
            << (i + 1 < kExtrusionProfiles.size() ? "        },\n" : "        }\n");
    }
    out << "    }\n}\n";
    return out.str();
}

std::string profileJson() {
    Json::Value doc(Json::objectValue);
    doc["slicer"] = "tessaloom";
    // The reference points to the array stored inside doc, not to a copy, so the appends below end
    // up in the document.
    Json::Value& types = doc["machine_type"] = Json::Value(Json::arrayValue);
    for (const char* type : kMachineTypes) types.append(type);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    // The writer adds no line break after the closing brace, so one is appended here.
    return Json::writeString(builder, doc) + "\n";
}

// G-code files: CR LF line ends, a header of six comment lines and a line
// holding one space, then one command with its comment per line.
std::string crlf(const std::vector<std::string>& lines) {
    // Every line gets its ending, the last one included. The files have to be written in binary
    // mode for these bytes to survive.
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// The purpose is placed inside a bracketed comment, so it must not contain a closing bracket,
// which would end the comment early.
std::vector<std::string> header(const std::string& purpose) {
    return {
        "(*** Written for the Vantrell Corvela 2X ***)",
        "(*** The printer's G-code parser is strict: an unknown command stops the print ***)",
        "(*** Edit this file only with care, and keep a copy of the original ***)",
        "(*** Everything after a ';' on a line is a comment ***)",
        "(*** Everything between '(' and ')' is a comment ***)",
        "(*** " + purpose + " ***)",
        " ",
    };
}

// Agrees with the platformTemp row of the value table, which holds 110 for columns 0 to 6 (ABS and
// Dissolvable) and 0 for the rest. If a material changes sides, both places need the change.
bool heatsPlatform(Material material) { return material == ABS || material == Dissolvable; }

// Builds the start file from the material alone, so profile 3, listed as ABS, gets the same file
// as the other ABS profiles. The value for the right extruder repeats the extruderTemp0 row and
// has to be changed together with it.
std::string startGcode(Material material) {
    // The value each extruder is heated to, and what its comment says.
    std::string right = "230", left = "230", shown = "230";
    // Sets all three texts at once, which gives "M104 T0 S250 (heat the right extruder to 250C)".
    // ABS and PLA keep the 230 set above.
    if (material == Dissolvable) right = left = shown = "250";
    if (material == Flexible) right = "100", left = "110";

    std::vector<std::string> lines = header("Run before every print");
    const std::vector<std::string> commands = {
        "M136 (enable build)",
        "M73 P0 (set build percentage to 0)",
        "G162 X Y F2000 (home the X and Y axes to their maximum)",
        "G161 Z F900 (home the Z axis to its minimum, quickly)",
        "G92 X0 Y0 Z-5 A0 B0 (set the position with Z 5 mm below the end stop)",
        "G1 Z0.0 F900 (move the Z axis 5 mm off the end stop)",
        "G161 Z F100 (home the Z axis to its minimum, slowly)",
        "M132 X Y Z A B (recall the stored home offsets)",
        "G92 X152 Y72 Z0 A0 B0 (set the home position)",
        "G1 X-112 Y-73 Z150 F3300.0 (move to the waiting position)",
        "G130 X20 Y20 A20 B20 (lower the stepper reference voltages while heating)",
        "M135 T0 (use the right extruder as the main extruder)",
        ";M135 T1 (use the left extruder as the main extruder)",
    };
    // The fixed commands come first because they home the axes, move to the waiting position and
    // lower the stepper voltages. Heating and its waits follow, and the voltages go back to their
    // defaults only after the last wait.
    lines.insert(lines.end(), commands.begin(), commands.end());
    // A leading ';' turns a command into a comment for the printer. For PLA the platform line
    // becomes ";M109 T0 S110 ...", still in the file but without effect, and the hint above the
    // two lines says to remove the ';' instead of adding it.
    const std::string off = heatsPlatform(material) ? "" : ";";
    lines.push_back(
        heatsPlatform(material)
            ? "(To print without heating the platform, put ';' before the next two lines)"
            : "(To heat the platform, remove the ';' before the next two lines)");
    lines.push_back(off + "M109 T0 S110 (heat the platform to 110C)");
    lines.push_back(off + "M134 T0 (wait for the platform to reach its temperature)");
    lines.push_back("M104 T0 S" + right + " (heat the right extruder to " + shown + "C)");
    // The left extruder's lines carry a ';' for every material, so only the right one is heated
    // and waited for unless the user edits the file.
    lines.push_back(";M104 T1 S" + left + " (heat the left extruder to " + shown + "C)");
    lines.push_back("M133 T0 (wait for the right extruder to reach its temperature)");
    lines.push_back(";M133 T1 (wait for the left extruder to reach its temperature)");
    lines.push_back(
        "G130 X127 Y127 A127 B127 (set the stepper reference voltages to their defaults)");
    lines.push_back("(*** End of start.gcode ***)");
    return crlf(lines);
}

std::string endGcode(Material material) {
    // Follows the same rule as startGcode: the command that turns off the platform heater is
    // active only where the start file turned it on.
    const std::string off = heatsPlatform(material) ? "" : ";";
    std::vector<std::string> lines = header("Run after every print");
    const std::vector<std::string> commands = {
        "M18 A B (turn off the extruder motors)",
        "G1 Z155 F900 (move the platform to the bottom)",
        "G162 X Y F2000 (home the gantry)",
        "M18 X Y Z (turn off the axis motors)",
        "M104 S0 T0 (turn off the right extruder heater)",
        ";M104 S0 T1 (turn off the left extruder heater)",
        off + "M109 S0 T0 (turn off the platform heater)",
        "M70 P5 (We <3 Making Things!)",
        "M72 P1 (play the finishing tune)",
        "M73 P100 (set build percentage to 100)",
        "M137 (build end notification)",
        "(*** End of end.gcode ***)",
    };
    lines.insert(lines.end(), commands.begin(), commands.end());
    return crlf(lines);
}

void writeFile(const fs::path& path, const std::string& content) {
    // Binary mode keeps the CR LF of the G-code files and the LF of the others; text mode would
    // change them on Windows. An existing file is emptied first.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // A file that could not be opened leaves the stream in a failed state, so the write does
    // nothing and this check catches it. The whole program ends here, which is why callers get no
    // result to look at.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong call returns 2 and touches no files; a failed write ends with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const fs::path resources(argv[1]);
    const fs::path root = resources / "profiles";
    // Clears the results of an earlier run, so the folder of a renamed or dropped profile does not
    // stay behind. Anything else kept under "profiles" is lost as well. A missing folder is no
    // error.
    fs::remove_all(root);

    std::string qrc = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/profiles\">\n";
    // Has to name exactly the four files written in the loop below, since each name becomes an
    // entry in the resource list without a check that the file exists.
    const char* const files[] = {"end.gcode", "profile.json", "start.gcode", "tessaloom.json"};
    for (int column = 0; column < kCount; ++column) {
        const BuiltIn& profile = kProfiles[column];
        // The name is used as a folder name without any change, so it may hold only characters
        // that the file system accepts.
        const fs::path folder = root / profile.name;
        fs::create_directories(folder);
        writeFile(folder / "profile.json", profileJson());
        writeFile(folder / "tessaloom.json", tessaloomJson(column));
        writeFile(folder / "start.gcode", startGcode(profile.material));
        writeFile(folder / "end.gcode", endGcode(profile.material));
        for (const char* file : files) {
            const std::string path = std::string(profile.name) + "/" + file;
            // The path of the file is relative to profiles.qrc, while the alias leaves out the
            // leading "profiles/" because the prefix already supplies it. "Vantrell PLA
            // Low/end.gcode" is thus found at :/profiles/Vantrell PLA Low/end.gcode. Nothing is
            // escaped for XML, so a profile name must not contain & or <.
            qrc += "    <file alias=\"" + path + "\">profiles/" + path + "</file>\n";
        }
    }
    qrc += "</qresource>\n</RCC>\n";
    // Written last, with 13 x 4 = 52 entries. It lies beside the "profiles" folder and not in it,
    // so clearing that folder does not remove it; an older list is simply overwritten.
    writeFile(resources / "profiles.qrc", qrc);
    return 0;
}
