/*
 * Checks two small value types, MachineName and FirmwareVersion, through construction, comparison
 * and use as std::set keys, and the helper that writes a machine name into JSON parameters. Both
 * types have an invalid state: default construction gives it, and so does version text that does
 * not parse. The sets show that the ordering copes with that state and with duplicates. The tests
 * share no values, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <brindlex/firmware_version.h>
#include <brindlex/machine_name.h>

#include <set>

#include <testsupport/json.h>
#include <testsupport/log_capture.h>

namespace {

using testsupport::parseJson;

using brindlex::FirmwareVersion;
using brindlex::MachineName;

TEST(MachineNameTest, ValidityCopiesAndOrder) {
    EXPECT_FALSE(MachineName().valid());
    EXPECT_TRUE(MachineName("").valid());
    // An empty name is a real value that differs from the default-constructed one, so callers must
    // ask valid() instead of looking for empty text.
    EXPECT_NE(MachineName(), MachineName(""));
    EXPECT_EQ(MachineName("a"), MachineName("a"));

    MachineName name("Corvela2:COM3");
    MachineName copy = name;
    name = MachineName();
    EXPECT_EQ(copy.name(), "Corvela2:COM3");
    EXPECT_TRUE(copy.valid());
    EXPECT_FALSE(name.valid());

    EXPECT_TRUE(MachineName() < MachineName(""));
    EXPECT_FALSE(MachineName("") < MachineName());
    EXPECT_FALSE(MachineName() < MachineName());
    // 'B' is 0x42 and 'a' is 0x61, so a case-sensitive order puts "B" first; one that ignores case
    // would fail here.
    EXPECT_TRUE(MachineName("B") < MachineName("a"));
    const std::set<MachineName> names{MachineName("b"), MachineName(), MachineName("a"),
                                      MachineName("b")};
    // Four entries leave three, because the second "b" is equivalent to the first.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_FALSE(names.begin()->valid());
}

TEST(MachineNameTest, SetMachineNameParam) {
    testsupport::LogCapture log;
    Json::Value params(Json::objectValue);
    brindlex::setMachineNameParam(params, MachineName("Corvela2"));
    EXPECT_EQ(params, parseJson(R"({"machine_name": "Corvela2"})"));
    // An invalid name overwrites the earlier value with an empty string; the key stays.
    brindlex::setMachineNameParam(params, MachineName());
    EXPECT_EQ(params, parseJson(R"({"machine_name": ""})"));
    EXPECT_EQ(log.count(), 0u);

    for (const char* text : {"[1]", "null", "\"x\""}) {
        Json::Value notObject = parseJson(text);
        // The null case matters because JsonCpp turns a null value into an object when a member is
        // assigned, which would change the caller's value.
        const Json::Value before = notObject;
        brindlex::setMachineNameParam(notObject, MachineName("Corvela2"));
        EXPECT_EQ(notObject, before) << text;
        EXPECT_TRUE(log.hasMessageStartingWith("params not an object: ")) << text;
    }
}

TEST(FirmwareVersionTest, Construction) {
    const FirmwareVersion none;
    EXPECT_FALSE(none.valid());
    EXPECT_EQ(none.major(), -1);
    EXPECT_EQ(none.minor(), -1);
    EXPECT_EQ(none.str(), "");

    const FirmwareVersion numbers(7, 5);
    EXPECT_TRUE(numbers.valid());
    EXPECT_EQ(numbers.str(), "7.5");

    struct Case {
        const char* text;
        bool valid;
        int major, minor;
    };
    // A third part is accepted but does not reach major() or minor(). 99999999999 does not fit a
    // 32-bit int and makes the version invalid instead of wrapping.
    const Case cases[] = {
        {"7.5", true, 7, 5},     {"10.12", true, 10, 12},
        {"7.5.1", true, 7, 5},   {"7", false, -1, -1},
        {"7.", false, -1, -1},   {".5", false, -1, -1},
        {"7.5a", false, -1, -1}, {"v7.5", false, -1, -1},
        {"", false, -1, -1},     {"99999999999.1", false, -1, -1},
    };
    for (const Case& c : cases) {
        const FirmwareVersion version(c.text, "description");
        EXPECT_EQ(version.valid(), c.valid) << c.text;
        EXPECT_EQ(version.major(), c.major) << c.text;
        EXPECT_EQ(version.minor(), c.minor) << c.text;
        // The text is kept as given even when it does not parse.
        EXPECT_EQ(version.str(), c.text);
        EXPECT_EQ(version.description(), "description");
    }

    FirmwareVersion assigned;
    assigned = FirmwareVersion("7.5");
    EXPECT_EQ(assigned, FirmwareVersion(7, 5));
}

TEST(FirmwareVersionTest, SetsOrderAscending) {
    // The parts compare as numbers, so 7.10 follows 7.2, while plain text order would reverse
    // them. The version that does not parse comes first.
    const std::set<FirmwareVersion> versions{FirmwareVersion("7.10"), FirmwareVersion("7.2"),
                                             FirmwareVersion("6.9"), FirmwareVersion("7.2"),
                                             FirmwareVersion("junk")};
    std::vector<std::string> texts;
    for (const FirmwareVersion& v : versions) texts.push_back(v.str());
    EXPECT_EQ(texts, (std::vector<std::string>{"junk", "6.9", "7.2", "7.10"}));
}

}  // namespace
