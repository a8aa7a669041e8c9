/*
 * Checks settings stored in a JSON document that are read and written through key paths separated
 * by slashes. Every test starts from the same text, so each expected value can be traced back to
 * it. A path names entries only, while the "sub_map" and "value" members in between are left to
 * the lookup. A path that does not end at a setting, or a value of the wrong kind, must raise
 * std::runtime_error.
 */
#include <gtest/gtest.h>

#include <brindlex/eeprom_map.h>

#include <functional>
#include <stdexcept>

#include <testsupport/json.h>

namespace {

using testsupport::parseJson;

using brindlex::EepromMap;

// Settings sit at three depths here, and the last member is a bare number, so a lookup also meets
// an entry that is no object.
const char* const kMap = R"({"eeprom_map": {
    "MACHINE_NAME": {"offset": "0x22", "type": "ssssssssssssssss", "value": ["Corvela"]},
    "TOOL_COUNT": {"offset": "0x42", "type": "B", "value": [2]},
    "ACCELERATION_SETTINGS": {"sub_map": {
        "MAX_ACCELERATION_AXIS": {"offset": "0x0", "type": "HHHHH", "value": [1000, 1000, 150, 2000, 2000]},
        "JKN": {"sub_map": {"K": {"offset": "0x4", "type": "ff", "value": [0.5, 1.25]}}}
    }},
    "NOT_AN_ENTRY": 7
}})";

TEST(EepromMapTest, ReadsByKeyPath) {
    const EepromMap map(parseJson(kMap));
    EXPECT_EQ(*map.getInt("TOOL_COUNT"), std::vector<int>{2});
    EXPECT_EQ(*map.getInt("ACCELERATION_SETTINGS/MAX_ACCELERATION_AXIS"),
              (std::vector<int>{1000, 1000, 150, 2000, 2000}));
    EXPECT_EQ(*map.getFloat("ACCELERATION_SETTINGS/JKN/K"), (std::vector<float>{0.5f, 1.25f}));
    // Whole numbers may be read as floats, 2 becoming 2.0f, but 0.5 read as an integer raises in
    // the last test.
    EXPECT_EQ(*map.getFloat("TOOL_COUNT"), std::vector<float>{2.0f});
    EXPECT_EQ(*map.getString("MACHINE_NAME"), std::vector<std::string>{"Corvela"});
    EXPECT_EQ(map.getEepromMap(), parseJson(kMap));
}

TEST(EepromMapTest, WritesByKeyPathAndCopiesApart) {
    EepromMap map(parseJson(kMap));
    // Taken before the writes, so a document shared between copies would show "Renamed" here.
    const EepromMap before = map;
    map.setInt("ACCELERATION_SETTINGS/MAX_ACCELERATION_AXIS", {1, 2, 3, 4, 5});
    map.setFloat("ACCELERATION_SETTINGS/JKN/K", {0.25f, 2.5f});
    map.setString("MACHINE_NAME", {"Renamed"});
    EXPECT_EQ(*map.getInt("ACCELERATION_SETTINGS/MAX_ACCELERATION_AXIS"),
              (std::vector<int>{1, 2, 3, 4, 5}));
    // Walks the raw document, where each section needs the "sub_map" step that the path leaves
    // out. 0.25 and 2.5 have exact binary forms, so going from float to JSON cannot upset the
    // comparison.
    EXPECT_EQ(map.getEepromMap()["eeprom_map"]["ACCELERATION_SETTINGS"]["sub_map"]["JKN"]["sub_map"]
                                ["K"]["value"],
              parseJson("[0.25, 2.5]"));
    // A write replaces the value alone and keeps the type text beside it.
    EXPECT_EQ(map.getEepromMap()["eeprom_map"]["MACHINE_NAME"]["type"], "ssssssssssssssss");
    EXPECT_EQ(*before.getString("MACHINE_NAME"), std::vector<std::string>{"Corvela"});
}

TEST(EepromMapTest, BadPathsAndKindsRaise) {
    EepromMap map(parseJson(kMap));
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"unknown entry", [&] { map.getInt("NOPE"); }},
        {"section, not a setting", [&] { map.getInt("ACCELERATION_SETTINGS"); }},
        {"path through a setting", [&] { map.getInt("TOOL_COUNT/X"); }},
        {"entry that is no object", [&] { map.getInt("NOT_AN_ENTRY"); }},
        {"empty path", [&] { map.getInt(""); }},
        {"trailing separator", [&] { map.getInt("ACCELERATION_SETTINGS/"); }},
        {"texts as integers", [&] { map.getInt("MACHINE_NAME"); }},
        {"fractions as integers", [&] { map.getInt("ACCELERATION_SETTINGS/JKN/K"); }},
        {"numbers as texts", [&] { map.getString("TOOL_COUNT"); }},
        {"set on a section", [&] { map.setInt("ACCELERATION_SETTINGS", {1}); }},
        {"document without map", [] { EepromMap(parseJson("[1]")).getInt("TOOL_COUNT"); }},
        {"map not an object",
         [] { EepromMap(parseJson(R"({"eeprom_map": []})")).getInt("TOOL_COUNT"); }},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(c.second(), std::runtime_error) << c.first;
    }
    // Failed look-ups leave the document as it was.
    EXPECT_EQ(map.getEepromMap(), parseJson(kMap));
}

}  // namespace
