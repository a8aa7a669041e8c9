#include "raw_client.h"

#include <testsupport/temp_dir.h>

#include <standin/answer.h>
#include <standin/listen_address.h>
#include <standin/scenario.h>

#include <brindlex/connection_whitelist.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using standin::Answer;
using standin::ListenAddress;
using standin::Scenario;
using standin::testing::parseJson;

// Every member the client reads from a printer record, with its JSON type.
const std::vector<std::pair<const char*, Json::ValueType>> kPrinterMembers = {
    {"name", Json::stringValue},
    {"displayName", Json::stringValue},
    {"canPrint", Json::booleanValue},
    {"canPrintToFile", Json::booleanValue},
    {"numberOfToolheads", Json::intValue},
    {"state", Json::stringValue},
    {"hasHeatedPlatform", Json::booleanValue},
    {"machineNames", Json::arrayValue},
    {"profile_name", Json::stringValue},
    {"build_volume", Json::arrayValue},
    {"printerType", Json::stringValue},
    {"port_name", Json::stringValue},
    {"temperature", Json::objectValue},
    {"toolhead_target_temperature", Json::arrayValue},
};

TEST(Scenario, DefaultsHoldOneAttachedDualMachineOneProfileAndWhitelistedPorts) {
    const Scenario s = Scenario::defaults();
    int attached = 0;
    int profiles = 0;
    for (const auto& printer : s.printers) {
        for (const auto& [member, type] : kPrinterMembers) {
            // The assert ends the test at the first missing member, while a wrong type is only
            // recorded and the loop goes on. The type comparison is exact: jsoncpp keeps intValue
            // and uintValue apart, so a toolhead count stored as unsigned would fail.
            ASSERT_TRUE(printer.isMember(member)) << member;
            EXPECT_EQ(printer[member].type(), type) << member;
        }
        // Checked for presence only, so its JSON type is left open, unlike the members in the
        // table.
        EXPECT_TRUE(printer.isMember("firmware_version"));
        // canPrint divides the records: true counts as an attached machine, false as a profile
        // without one.
        if (printer["canPrint"].asBool()) {
            ++attached;
            EXPECT_EQ(printer["numberOfToolheads"].asInt(), 2);
            EXPECT_EQ(printer["state"].asString(), "IDLE");
            // One temperature entry per toolhead, so this number goes with the toolhead count of 2
            // above.
            EXPECT_EQ(printer["temperature"]["tools"].size(), 2u);
        } else {
            ++profiles;
        }
    }
    // The exact totals also catch an empty printer list, for which the loop above would pass
    // without checking anything.
    EXPECT_EQ(attached, 1);
    EXPECT_EQ(profiles, 1);
    // Without at least one port the loop below would have nothing to test.
    ASSERT_GE(s.ports.size(), 1u);
    for (const auto& port : s.ports) {
        for (const char* member : {"name", "label", "iserial", "vid", "pid", "driver_profiles"}) {
            EXPECT_TRUE(port.isMember(member)) << member;
        }
        // Every default port may be connected at once.
        const auto& list = brindlex::kConnectionWhitelist;
        // Both ids must match within the same whitelist entry; a vendor id from one entry and a
        // product id from another do not count.
        EXPECT_TRUE(std::any_of(std::begin(list), std::end(list), [&](const brindlex::UsbId& id) {
            return id.vendorId == port["vid"].asInt() && id.productId == port["pid"].asInt();
        })) << port["name"].asString();
    }
}

TEST(Scenario, KeepsGivenMembersAndFillsTheRest) {
    const Scenario s = Scenario::fromJson(parseJson(R"({
        "settings": {"job_step_ms": 7, "job_outcome": "FAILED"},
        "printers": [{"name": "P", "state": "WEIRD", "printerType": "Unknown Model",
                      "numberOfToolheads": 1, "firmware_version": "odd"}],
        "jobs": [{"id": 9, "state": "RUNNING"}]
    })"));
    EXPECT_EQ(s.settings.jobStepMs, 7);
    EXPECT_EQ(s.settings.jobOutcome, "FAILED");
    // job_progress_step is absent from the given settings, so a partly filled settings object
    // still gets its default of 20.
    EXPECT_EQ(s.settings.jobProgressStep, 20);
    // A given list replaces the default one instead of extending it: the defaults hold two
    // printers, yet one remains here.
    ASSERT_EQ(s.printers.size(), 1u);
    // Unknown states and firmware texts are kept as written, which lets a scenario present values
    // outside the usual set.
    EXPECT_EQ(s.printers[0]["state"].asString(), "WEIRD");
    EXPECT_EQ(s.printers[0]["firmware_version"].asString(), "odd");
    // Filled members can derive from given ones: profile_name takes the name "P", and one toolhead
    // gives a target temperature array of length one.
    EXPECT_EQ(s.printers[0]["profile_name"].asString(), "P");
    EXPECT_EQ(s.printers[0]["toolhead_target_temperature"].size(), 1u);
    // Ports were not given: the default ones stay.
    EXPECT_EQ(s.ports.size(), Scenario::defaults().ports.size());
    // Must be an assert, since indexing an empty list on the next lines would be undefined
    // behaviour.
    ASSERT_EQ(s.jobs.size(), 1u);
    EXPECT_EQ(s.jobs[0]["type"].asString(), "PRINT_JOB");
    EXPECT_TRUE(s.jobs[0]["conclusion"].isNull());
}

TEST(Scenario, RejectsMalformedFilesNamingTheMember) {
    // Each pair holds a scenario text and the fragment its error message must contain. The cases
    // cover misspelt members, wrong JSON types, missing required members and values just out of
    // range: a vid of 65536 does not fit 16 bits, and the rejected scanner name is exactly 16
    // bytes long.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"[]", "top level"},
        {R"({"printer": []})", "printer"},
        {R"({"settings": {"job_step_ms": 0}})", "settings.job_step_ms"},
        {R"({"settings": {"job_stepms": 5}})", "settings.job_stepms"},
        {R"({"settings": {"job_outcome": "MAYBE"}})", "settings.job_outcome"},
        {R"({"printers": {}})", "printers"},
        {R"({"printers": [{"displayName": "x"}]})", "printers[0]"},
        {R"({"printers": [{"canPrint": false, "name": "x"}]})", "printers[0]"},
        {R"({"printers": [{"name": "x", "numberOfToolheads": "2"}]})",
         "printers[0].numberOfToolheads"},
        {R"({"printers": [{"name": "x", "numberOfToolheads": 3}]})",
         "printers[0].numberOfToolheads"},
        {R"({"ports": [{"label": "no name"}]})", "ports[0].name"},
        {R"({"ports": [{"name": "P", "vid": "0x1"}]})", "ports[0].vid"},
        {R"({"ports": [{"name": "P", "printer": {"canPrint": true}}]})", "ports[0].printer"},
        {R"({"jobs": [{"name": "no id"}]})", "jobs[0].id"},
        {R"({"answers": {"print": {"error": "busy"}}})", "answers.print"},
        {R"({"scanners": [{"serial": "no port"}]})", "scanners[0].port_name"},
        {R"({"scanners": [{"port_name": "S", "colour": "red"}]})", "scanners[0].colour"},
        {R"({"scanners": [{"port_name": "S", "name": "sixteen bytes..."}]})", "scanners[0].name"},
        {R"({"scanners": [{"port_name": "S", "vid": 65536}]})", "scanners[0].vid"},
        {R"({"scanners": [{"port_name": "S", "firmware_version": [1, 5]}]})",
         "scanners[0].firmware_version"},
        {R"({"scanners": [{"port_name": "S", "frame_size": [1280]}]})", "scanners[0].frame_size"},
        {R"({"scanners": [{"port_name": "S", "frame_rate": 0}]})", "scanners[0].frame_rate"},
        {R"({"scanners": [{"port_name": "S", "machine_name": "23C1:B404:OTHER"}]})",
         "scanners[0].machine_name"},
    };
    for (const auto& [text, where] : cases) {
        // EXPECT_THROW would discard the message, so the exception is caught by hand. An exception
        // of another type is not caught here and fails the test.
        try {
            Scenario::fromJson(parseJson(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::invalid_argument& e) {
            // A substring match leaves the wording of messages free as long as the member path
            // stays in them.
            EXPECT_NE(std::string(e.what()).find(where), std::string::npos)
                << text << " -> " << e.what();
        }
    }
}

TEST(Scenario, FromFileReportsMissingAndInvalidFiles) {
    EXPECT_THROW(Scenario::fromFile("/nonexistent/scenario.json"), std::invalid_argument);
    const testsupport::TempDir folder("standin-test");
    const std::string path = folder.filePath("bad_scenario.json");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before fromFile reads it.
    std::ofstream(path) << "{\"settings\": ";
    EXPECT_THROW(Scenario::fromFile(path), std::invalid_argument);
    // Opening the same path again truncates it, so nothing of the broken JSON is left in front of
    // the valid text.
    std::ofstream(path) << R"({"settings": {"first_job_id": 40}})";
    EXPECT_EQ(Scenario::fromFile(path).settings.firstJobId, 40);
}

TEST(Answer, ReadsEveryFormAndRejectsMixtures) {
    const Answer result = Answer::fromJson(parseJson(R"({"result": {"id": 3}, "times": 1})"));
    EXPECT_EQ(result.kind, Answer::Kind::Result);
    EXPECT_EQ(result.result["id"].asInt(), 3);
    EXPECT_EQ(result.times, 1);
    const Answer error = Answer::fromJson(
        parseJson(R"({"error": {"code": 7, "message": "m", "name": "N", "data": {"x": 1}}})"));
    EXPECT_EQ(error.kind, Answer::Kind::Error);
    EXPECT_EQ(error.code, 7);
    EXPECT_EQ(error.errorName, "N");
    EXPECT_EQ(error.extraData["x"].asInt(), 1);
    EXPECT_EQ(Answer::fromJson(parseJson(R"({"silent": true})")).kind, Answer::Kind::Silent);
    // A delay alone does not change the kind: the answer stays Normal and is only held back.
    const Answer delayed = Answer::fromJson(parseJson(R"({"delay_ms": 30})"));
    EXPECT_EQ(delayed.kind, Answer::Kind::Normal);
    EXPECT_EQ(delayed.delayMs, 30);

    // In order: not an object, two forms at once, an error that is no object, a negative delay, a
    // delay given as string, a number in place of a boolean, and a misspelt member.
    for (const char* bad :
         {R"([])", R"({"result": 1, "error": {}})", R"({"error": 5})", R"({"delay_ms": -1})",
          R"({"delay_ms": "5"})", R"({"silent": 1})", R"({"resutl": 1})"}) {
        EXPECT_THROW(Answer::fromJson(parseJson(bad)), std::invalid_argument) << bad;
    }
}

TEST(ListenAddress, ParsesLoopbackAddressesOnly) {
    const ListenAddress tcp = ListenAddress::parse("tcp:localhost:9999");
    EXPECT_EQ(tcp.kind, ListenAddress::Kind::Tcp);
    EXPECT_EQ(tcp.port, 9999);
    EXPECT_EQ(tcp.toString(), "tcp:localhost:9999");
    // Port 0 is valid; when binding, it asks the system to choose a free port.
    EXPECT_EQ(ListenAddress::parse("tcp:127.0.0.1:0").port, 0);
    const ListenAddress local = ListenAddress::parse("unix:/tmp/x.sock");
    EXPECT_EQ(local.kind, ListenAddress::Kind::Unix);
    EXPECT_EQ(local.path, "/tmp/x.sock");
    EXPECT_EQ(local.toString(), "unix:/tmp/x.sock");

    for (const char* bad :
         {"localhost:9999", "tcp:localhost", "tcp::9999", "tcp:localhost:", "tcp:localhost:99x",
          "tcp:localhost:65536", "tcp:0.0.0.0:9999", "tcp:example.org:9999", "unix:", ""}) {
        EXPECT_THROW(ListenAddress::parse(bad), std::invalid_argument) << bad;
    }
}

}  // namespace
