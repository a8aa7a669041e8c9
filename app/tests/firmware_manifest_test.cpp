// Reading firmware manifests: the fields, and the errors of manifests that
// are malformed.
#include "firmware/firmware_manifest.h"

#include "network/json_access.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::Throws;
using ::testing::ThrowsMessage;

// Parses JSON manifests and checks either the resulting fields or the exception that comes out.
// Both tests start from validManifest(), which builds a new value on each call, so a change made
// for one case cannot reach the next. The refusal test is a table: each row names a case, alters
// the manifest in place, and holds the expectation that runs the parser. The valid manifest itself
// covers tolerated input: ids in either key order, an unknown member, and no checksum.
Json::Value validManifest() {
    return Json::parse(R"({
        "description": "Faster scans.", "product": "Scanner",
        "supported_machines": [{"pid": 1, "vid": 4660}, {"vid": 4660, "pid": 65535}],
        "version": [1, 10, 0], "format": 0, "unknown": {"ignored": true}
    })");
}

TEST(FirmwareManifestReading, TakesEveryFieldInOrder) {
    const FirmwareManifest manifest = Vantrell::parseFirmwareManifest(validManifest());
    EXPECT_EQ(manifest.description, "Faster scans.");
    EXPECT_EQ(manifest.product, "Scanner");
    ASSERT_EQ(manifest.supportedMachines.size(), 2u);
    // The JSON writes the id in decimal: 4660 = 18 * 256 + 52, which is 0x1234.
    EXPECT_EQ(manifest.supportedMachines[0].vendorId, 0x1234);
    EXPECT_EQ(manifest.supportedMachines[0].productId, 1);
    // 65535 is the largest value a uint16_t holds, so this fixes the accepted end of the range;
    // the vid 70000 row below lies past it.
    EXPECT_EQ(manifest.supportedMachines[1].productId, 65535);
    // The JSON gives no serial for a machine, and the descriptor's stays empty.
    EXPECT_EQ(manifest.supportedMachines[1].serial, "");
    // Elements are kept as separate numbers in their order, so 10 stays ten and the trailing 0 is
    // not dropped.
    EXPECT_EQ(manifest.version, (std::vector<unsigned>{1, 10, 0}));
    // A missing checksum is allowed and must show as no value, which differs from a checksum that
    // is an empty text.
    EXPECT_FALSE(manifest.sha256.has_value());

    Json::Value withChecksum = validManifest();
    // 64 characters is the length of a SHA-256 digest in hexadecimal.
    withChecksum["sha256"] = std::string(64, 'a');
    EXPECT_EQ(Vantrell::parseFirmwareManifest(withChecksum).sha256, std::string(64, 'a'));
}

TEST(FirmwareManifestReading, RefusesMalformedManifests) {
    using Change = std::function<void(Json::Value&)>;
    // Compares the whole message, so added or changed wording fails the row.
    const auto runtimeError = [](const std::string& text) {
        return ThrowsMessage<std::runtime_error>(StrEq(text));
    };
    // Pins the start of the message and requires the offending element somewhere after it, leaving
    // open how the rest of the version is printed.
    const auto invalidVersion = [](const char* array) {
        return ThrowsMessage<std::runtime_error>(
            AllOf(StartsWith("Invalid version: "), HasSubstr(array)));
    };
    const struct {
        const char* what;
        Change change;
        // Takes the parsing call as an argument because the rows use matchers of different types;
        // wrapping each in a function lets them share one table.
        std::function<void(std::function<void()>)> expect;
    } cases[] = {
        {"format 1", [](Json::Value& m) { m["format"] = 1; },
         [&](auto call) { EXPECT_THAT(call, runtimeError("Invalid firmware manifest format")); }},
        {"format as text", [](Json::Value& m) { m["format"] = "0"; },
         [](auto call) { EXPECT_THAT(call, Throws<Json::TypeError>()); }},
        {"vid 70000", [](Json::Value& m) { m["supported_machines"][0]["vid"] = 70000; },
         [](auto call) {
             // Cut down to 16 bits, 70000 would become 70000 - 65536 = 4464, a plausible but wrong
             // vendor id, so the value has to be refused and not converted.
             EXPECT_THAT(call, ThrowsMessage<std::out_of_range>(
                                   StrEq("objectMemberAs<uint16_t>: range error")));
         }},
        {"version element -1", [](Json::Value& m) { m["version"][1] = -1; },
         [&](auto call) { EXPECT_THAT(call, invalidVersion("-1")); }},
        {"version element \"1\"", [](Json::Value& m) { m["version"][2] = "1"; },
         [&](auto call) { EXPECT_THAT(call, invalidVersion("\"1\"")); }},
        {"version element 1.5", [](Json::Value& m) { m["version"][0] = 1.5; },
         [&](auto call) { EXPECT_THAT(call, invalidVersion("1.5")); }},
        {"version not an array", [](Json::Value& m) { m["version"] = "1.10"; },
         [&](auto call) { EXPECT_THAT(call, invalidVersion("1.10")); }},
        {"no description", [](Json::Value& m) { m.removeMember("description"); },
         [](auto call) { EXPECT_THAT(call, Throws<Json::KeyError>()); }},
        {"no product", [](Json::Value& m) { m.removeMember("product"); },
         [](auto call) { EXPECT_THAT(call, Throws<Json::KeyError>()); }},
        {"no machines", [](Json::Value& m) { m.removeMember("supported_machines"); },
         [](auto call) { EXPECT_THAT(call, Throws<Json::KeyError>()); }},
        {"no pid", [](Json::Value& m) { m["supported_machines"][1].removeMember("pid"); },
         [](auto call) { EXPECT_THAT(call, Throws<Json::KeyError>()); }},
        {"no version", [](Json::Value& m) { m.removeMember("version"); },
         [](auto call) { EXPECT_THAT(call, Throws<Json::KeyError>()); }},
        {"no format", [](Json::Value& m) { m.removeMember("format"); },
         [](auto call) { EXPECT_THAT(call, Throws<Json::KeyError>()); }},
        {"product a number", [](Json::Value& m) { m["product"] = 5; },
         [](auto call) { EXPECT_THAT(call, Throws<Json::TypeError>()); }},
        {"machine not an object", [](Json::Value& m) { m["supported_machines"][0] = 4660; },
         [](auto call) { EXPECT_THAT(call, Throws<Json::TypeError>()); }},
        {"checksum a number", [](Json::Value& m) { m["sha256"] = 5; },
         [](auto call) { EXPECT_THAT(call, Throws<Json::TypeError>()); }},
        {"not an object", [](Json::Value& m) { m = Json::Value(Json::arrayValue); },
         [](auto call) { EXPECT_THAT(call, Throws<Json::TypeError>()); }},
    };
    for (const auto& c : cases) {
        // The assertions sit in the rows' lambdas, so the trace is what ties a failure to the case
        // being run.
        SCOPED_TRACE(c.what);
        Json::Value manifest = validManifest();
        c.change(manifest);
        // The parser runs when the matcher calls this lambda, which lets the matcher catch the
        // exception. The lambda holds its own copy of the altered manifest.
        c.expect([manifest] { Vantrell::parseFirmwareManifest(manifest); });
    }
}

}  // namespace
