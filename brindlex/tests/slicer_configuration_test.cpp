/*
 * Pins down the JSON a slicer configuration produces by comparing whole documents, so a change
 * that leaks into a second key fails as surely as a missing one. The table cases start from one
 * shared defaults document, overlay the few keys they expect to differ and compare the result with
 * toJson(). The last test goes through the getters instead, with values chosen to expose lost
 * precision or range.
 */
#include <gtest/gtest.h>

#include <brindlex/slicer_configuration.h>

#include <functional>
#include <memory>

#include <testsupport/json.h>

namespace {

using testsupport::parseJson;

using brindlex::SlicerConfiguration;

// Each use parses this text afresh, so keys overlaid for one case never carry over into the next.
const char* const kDefaults = R"({
    "slicer": "TESSALOOM", "extruder": "0", "raft": true, "support": false,
    "infill": 0.1, "layer_height": 0.2, "shells": 2, "extruder_temperatures": [230, 230],
    "heat_platform": false, "platform_temperature": 110, "travel_speed": 150,
    "print_speed": 90, "default_raft_extruder": 0, "default_support_extruder": 0,
    "do_auto_raft": true, "do_auto_support": false, "path": null
})";

TEST(SlicerConfigurationTest, DefaultsAsJson) {
    EXPECT_JSON_EQ(SlicerConfiguration().toJson(), parseJson(kDefaults));
}

TEST(SlicerConfigurationTest, Presets) {
    struct Case {
        int preset;
        const char* changes;  // members that differ from the defaults
    };
    // The value 7 is none of the three presets named above it and must fall back to the plain
    // defaults, just as MEDIUM_QUALITY does.
    const Case cases[] = {
        {SlicerConfiguration::LOW_QUALITY, R"({"layer_height": 0.3})"},
        {SlicerConfiguration::MEDIUM_QUALITY, R"({})"},
        {SlicerConfiguration::HIGH_QUALITY, R"({"layer_height": 0.1, "infill": 0.15})"},
        {7, R"({})"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SlicerConfiguration> config(SlicerConfiguration::defaultConfiguration(
            static_cast<SlicerConfiguration::Preset>(c.preset)));
        Json::Value expected = parseJson(kDefaults);
        const Json::Value changes = parseJson(c.changes);
        // For HIGH_QUALITY this turns layer_height into 0.1 and infill into 0.15 and leaves the
        // other keys alone; an empty object leaves the defaults as they are.
        for (const std::string& key : changes.getMemberNames()) expected[key] = changes[key];
        EXPECT_JSON_EQ(config->toJson(), expected) << "preset " << c.preset;
    }
}

TEST(SlicerConfigurationTest, EveryMemberReachesItsKey) {
    struct Case {
        std::function<void(SlicerConfiguration&)> set;
        const char* changes;
    };
    using C = SlicerConfiguration;
    // Apart from the empty path, each case expects something other than the default, so a setter
    // that did nothing would fail. The temperature array holds the left extruder second: setting
    // it to 240 gives [230, 240].
    const Case cases[] = {
        {[](C& c) { c.setExtruder(C::LEFT); }, R"({"extruder": "1"})"},
        {[](C& c) { c.setExtruder(C::BOTH); }, R"({"extruder": "0, 1"})"},
        {[](C& c) { c.setRaft(false); }, R"({"raft": false})"},
        {[](C& c) { c.setSupports(true); }, R"({"support": true})"},
        {[](C& c) { c.setInfill(0.35); }, R"({"infill": 0.35})"},
        {[](C& c) { c.setLayerHeight(0.27); }, R"({"layer_height": 0.27})"},
        {[](C& c) { c.setShells(4); }, R"({"shells": 4})"},
        {[](C& c) { c.setExtruderTemperature(215); }, R"({"extruder_temperatures": [215, 230]})"},
        {[](C& c) { c.setLeftExtruderTemperature(240); },
         R"({"extruder_temperatures": [230, 240]})"},
        {[](C& c) { c.setHeatPlatform(true); }, R"({"heat_platform": true})"},
        {[](C& c) { c.setPlatformTemperature(100); }, R"({"platform_temperature": 100})"},
        {[](C& c) { c.setPrintSpeed(60); }, R"({"print_speed": 60})"},
        {[](C& c) { c.setTravelSpeed(120); }, R"({"travel_speed": 120})"},
        {[](C& c) { c.setDefaultRaftExtruder(1); }, R"({"default_raft_extruder": 1})"},
        {[](C& c) { c.setDefaultSupportExtruder(1); }, R"({"default_support_extruder": 1})"},
        {[](C& c) { c.setDoAutoRaft(false); }, R"({"do_auto_raft": false})"},
        {[](C& c) { c.setDoAutoSupport(true); }, R"({"do_auto_support": true})"},
        {[](C& c) { c.setProfilePath("/p/tessaloom.json"); }, R"({"path": "/p/tessaloom.json"})"},
        {[](C& c) { c.setProfilePath(""); }, R"({"path": null})"},
        {[](C& c) { c.setSlicer(static_cast<C::Slicer>(1)); }, R"({"slicer": ""})"},
    };
    for (const Case& c : cases) {
        SlicerConfiguration config;
        c.set(config);
        Json::Value expected = parseJson(kDefaults);
        const Json::Value changes = parseJson(c.changes);
        for (const std::string& key : changes.getMemberNames()) expected[key] = changes[key];
        EXPECT_JSON_EQ(config.toJson(), expected) << c.changes;

        // Copies carry the change and stay apart from the original.
        SlicerConfiguration copy(config);
        // Resetting the original before the copy is checked exposes shared state, which would show
        // up as default values in the copy.
        config = SlicerConfiguration();
        EXPECT_JSON_EQ(copy.toJson(), expected) << c.changes;
    }

    SlicerConfiguration outside;
    // An extruder value with no text form drops its key altogether, whereas the unknown slicer in
    // the table keeps its key with an empty string.
    outside.setExtruder(static_cast<SlicerConfiguration::Extruder>(3));
    Json::Value expected = parseJson(kDefaults);
    expected.removeMember("extruder");
    EXPECT_JSON_EQ(outside.toJson(), expected);
}

TEST(SlicerConfigurationTest, GettersReturnWhatWasSet) {
    SlicerConfiguration config;
    // Nine significant digits are more than a float can hold, so storing the infill in one would
    // fail the comparison below.
    config.setInfill(0.123456789);
    // This is above 2147483647, so a detour through a signed 32-bit integer, in the member or in
    // the JSON, would change it.
    config.setExtruderTemperature(4000000000u);
    config.setProfilePath("/x");
    EXPECT_DOUBLE_EQ(config.infill(), 0.123456789);
    EXPECT_EQ(config.extruderTemperature(), 4000000000u);
    EXPECT_EQ(config.toJson()["extruder_temperatures"][0].asUInt(), 4000000000u);
    EXPECT_EQ(config.profilePath(), "/x");
    EXPECT_EQ(config.slicerName(), "TESSALOOM");
    EXPECT_EQ(config.extruder(), SlicerConfiguration::RIGHT);
    EXPECT_FALSE(config.supports());
}

}  // namespace
