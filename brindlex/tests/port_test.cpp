/*
 * Checks how a Port is built from JSON, printed, ordered and matched against the connection
 * whitelist, along with the JSON helpers beneath it. Two families of helpers are covered: the
 * extract functions raise a runtime_error whose exact text is compared through errorOf, while
 * readInt and findMember report failure by their return value. Most tests start from a valid
 * document or a small table of cases and vary one thing at a time.
 */
#include <gtest/gtest.h>

#include <brindlex/json_extract.h>
#include <brindlex/port.h>

#include <set>
#include <stdexcept>

#include <testsupport/json.h>

namespace {

using testsupport::parseJson;

const char* const kPortJson = R"({
    "driver_profiles": {"s3g": ["Corvela2", "Corvela2X"], "gcode": []},
    "iserial": "A1B2", "name": "COM3", "label": "Corvela 2", "vid": 9153, "pid": 46084
})";

// Turns the outcome into a string, so that a call which wrongly succeeds shows up as "(no error)"
// in the comparison. Only runtime_error is caught; another exception type escapes and fails the
// test.
std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(PortTest, ReadsEveryMember) {
    const brindlex::Port port(parseJson(kPortJson));
    EXPECT_EQ(port.name, "COM3");
    EXPECT_EQ(port.label, "Corvela 2");
    EXPECT_EQ(port.iserial, "A1B2");
    EXPECT_EQ(port.vid, 9153);
    EXPECT_EQ(port.pid, 46084);
    ASSERT_EQ(port.driverProfiles.size(), 2u);
    EXPECT_EQ(port.driverProfiles.at("s3g"), (std::vector<std::string>{"Corvela2", "Corvela2X"}));
    EXPECT_TRUE(port.driverProfiles.at("gcode").empty());
    // The ids are printed in hexadecimal although the JSON holds decimals: 9153 is 23c1 and 46084
    // is b404.
    EXPECT_EQ(brindlex::to_string(port), "Port COM3 (23c1:b404 serial A1B2, Corvela 2)");
}

TEST(PortTest, MissingOrMistypedMembersRaise) {
    const Json::Value good = parseJson(kPortJson);
    struct Case {
        const char* member;
        const char* badValue;  // null: member removed
        std::string error;
    };
    // The bad values cover a wrong type, a fraction, a number too large for int and an explicit
    // null. The driver_profiles rows go one level deeper each time, from the object to a profile's
    // array to an element of that array, and each level has its own message.
    const Case cases[] = {
        {"vid", "\"9153\"", "extractInt failed, value not an int"},
        {"pid", "1.5", "extractInt failed, value not an int"},
        {"pid", "99999999999", "extractInt failed, value not an int"},
        {"name", "3", "extractString failed, value not a string"},
        {"iserial", "null", "extractString failed, value not a string"},
        {"driver_profiles", "[]", "extractDriverProfiles failed, value not an object"},
        {"driver_profiles", R"({"s3g": "Corvela2"})",
         "extractStringVector failed, value not an array"},
        {"driver_profiles", R"({"s3g": ["Corvela2", 5]})",
         "extractStringVector failed, array element not a string"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case leaves exactly one member wrong, so the message can only come
        // from that member.
        Json::Value json = good;
        json[c.member] = parseJson(c.badValue);
        EXPECT_EQ(errorOf([&] { brindlex::Port port(json); }), c.error)
            << c.member << " = " << c.badValue;
    }

    // A missing member is reported differently from a mistyped one. The message quotes the whole
    // object, so the expected text is made from the same copy after the removal.
    Json::Value json = good;
    json.removeMember("label");
    EXPECT_EQ(errorOf([&] { brindlex::Port port(json); }),
              "ensureJsonContains: label not in " + json.toStyledString());
    EXPECT_EQ(errorOf([] { brindlex::Port port(parseJson("[1]")); }),
              "ensureJsonContains: json not an object");
}

TEST(PortTest, ExtractFunctions) {
    const Json::Value json = parseJson(R"({"n": 4, "s": "x", "v": ["a", "b"], "e": []})");
    EXPECT_EQ(brindlex::extractInt(json, "n"), 4);
    EXPECT_EQ(brindlex::extractString(json, "s"), "x");
    EXPECT_EQ(brindlex::extractStringVector(json, "v"), (std::vector<std::string>{"a", "b"}));
    // An empty array is a valid value, not a missing one.
    EXPECT_TRUE(brindlex::extractStringVector(json, "e").empty());
    EXPECT_EQ(errorOf([&] { brindlex::extractString(json, "n"); }),
              "extractString failed, value not a string");
    EXPECT_EQ(errorOf([&] { brindlex::extractStringVector(json, "s"); }),
              "extractStringVector failed, value not an array");
    EXPECT_EQ(errorOf([] { brindlex::ensureJsonContains(Json::Value("text"), "n"); }),
              "ensureJsonContains: json not an object");
    EXPECT_NO_THROW(brindlex::ensureJsonContains(json, "e"));
}

// The readers that never raise, shared by the client and the UI library.
TEST(JsonReadersTest, IntegersMembersAndStyledText) {
    struct Case {
        const char* json;
        bool whole;    // read as any whole number
        bool integer;  // read as an integer only
        int value;
    };
    // 17.0 and 1e1 are whole in value but written as reals, so only the default form accepts them.
    // 2147483648 is one above the largest 32-bit int and is refused by both forms, as is a number
    // inside a string.
    const Case cases[] = {
        {"17", true, true, 17},          {"-3", true, true, -3},    {"17.0", true, false, 17},
        {"1e1", true, false, 10},        {"17.5", false, false, 0}, {"\"17\"", false, false, 0},
        {"2147483648", false, false, 0}, {"null", false, false, 0}, {"[17]", false, false, 0},
        {"true", false, false, 0},
    };
    using brindlex::IntegerForm;
    for (const Case& c : cases) {
        const Json::Value value = parseJson(c.json);
        int whole = 0;
        int integer = 0;
        EXPECT_EQ(brindlex::readInt(value, whole), c.whole) << c.json;
        EXPECT_EQ(brindlex::readInt(value, integer, IntegerForm::IntegerOnly), c.integer) << c.json;
        // The output is compared only when the read should succeed; what a failed read leaves
        // there is not pinned down.
        if (c.whole) EXPECT_EQ(whole, c.value) << c.json;
        if (c.integer) EXPECT_EQ(integer, c.value) << c.json;
    }

    const Json::Value object = parseJson(R"({"id": 4, "name": null})");
    ASSERT_NE(brindlex::findMember(object, "id"), nullptr);
    EXPECT_EQ(brindlex::findMember(object, "id")->asInt(), 4);
    // A member that holds null is still found. Only an absent key gives a null pointer, so callers
    // can tell the two apart.
    ASSERT_NE(brindlex::findMember(object, "name"), nullptr);
    EXPECT_EQ(brindlex::findMember(object, "ids"), nullptr);
    // An array or a string that contains the name has no members, and the lookup answers null
    // instead of raising.
    EXPECT_EQ(brindlex::findMember(parseJson(R"(["id"])"), "id"), nullptr);
    EXPECT_EQ(brindlex::findMember(Json::Value("id"), "id"), nullptr);

    // The styled text indents by three spaces and has no line feed at the end.
    EXPECT_EQ(brindlex::styledText(object), "{\n   \"id\" : 4,\n   \"name\" : null\n}");
    EXPECT_EQ(brindlex::styledText(Json::Value("x")), "\"x\"");
    EXPECT_EQ(brindlex::styledText(Json::Value()), "null");
}

// Ports with equal names are equivalent in a set even when their ids differ, so b is dropped and
// the vid of a remains. Names compare as text, which puts COM10 before COM3 because '1' sorts
// before '3'.
TEST(PortTest, PortsOrderByNameAlone) {
    brindlex::Port a;
    a.name = "COM3";
    a.vid = 1;
    brindlex::Port b = a;
    b.vid = 2;
    brindlex::Port c;
    c.name = "COM10";
    const std::set<brindlex::Port> ports{a, b, c};
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports.begin()->name, "COM10");
    EXPECT_EQ(ports.rbegin()->vid, 1);
}

}  // namespace

#include <brindlex/connection_whitelist.h>

namespace {

TEST(ConnectionWhitelistTest, MatchesVendorAndProductTogether) {
    struct Case {
        int vid, pid;
        bool whitelisted;
    };
    // The refused rows include product ids just outside the accepted ones, 0x0000 and 0x0007,
    // another vendor, and a pair with vendor and product swapped. Checking either id alone, or
    // ignoring which is which, would let one of them through.
    const Case cases[] = {
        {0x7E57, 0x0001, true},  {0x7E57, 0x0004, true},  {0x7E57, 0x0006, true},
        {0x7E57, 0x0007, false}, {0x7E57, 0x0000, false}, {0x23C1, 0x0002, false},
        {0x0002, 0x7E57, false},
    };
    for (const Case& c : cases) {
        brindlex::Port port;
        port.name = "COM9";
        port.vid = c.vid;
        port.pid = c.pid;
        EXPECT_EQ(brindlex::portInConnectionWhitelist(port), c.whitelisted)
            << std::hex << c.vid << ":" << c.pid;
    }
}

}  // namespace
