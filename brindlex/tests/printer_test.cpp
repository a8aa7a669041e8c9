/*
 * Checks how a Printer record takes in JSON documents from the service: which values it accepts,
 * what it keeps or resets on bad input, and what it logs. Most tests parse one full fixture,
 * change a single member, push the result through the private updateFromJson, and read the outcome
 * back through the public getters. The parsers for build volume, firmware version and printer type
 * are also called directly with tables of input forms. A LogCapture in scope collects the
 * messages, so it has to exist before the update whose messages are checked. The last test runs
 * updates on one thread against snapshots on another.
 */
#include <gtest/gtest.h>

#include <brindlex/printer.h>

#include <atomic>
#include <functional>
#include <thread>

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include "printer_private.h"

namespace {

using testsupport::parseJson;

using brindlex::Printer;
using brindlex::PrinterPrivate;

// The reference document for nearly every test here. It must stay complete and well typed, because
// tests require that applying it logs nothing, and its values are repeated as literals in the
// expectations: 285 becomes 142.5 on each side, 705 becomes version 7.5.
const char* const kPrinterJson = R"({
    "displayName": "Corvela 2", "canPrint": true, "canPrintToFile": true,
    "numberOfToolheads": 2, "state": "IDLE", "hasHeatedPlatform": true,
    "machineNames": ["Corvela2", "Corvela2X"], "profile_name": "Corvela2",
    "build_volume": [285, 153, 155], "printerType": "The Corvela 2", "port_name": "COM3",
    "firmware_version": 705,
    "temperature": {"tools": {"0": 220, "1": 210}, "heated_platforms": [105, 99]},
    "toolhead_target_temperature": [230, 225]
})";

// Parses anew on each call, so a test can edit or remove members of its copy without touching
// another test's document.
Json::Value printerJson() { return parseJson(kPrinterJson); }

// Reaches the update through the private part, since the tests otherwise see the record only
// through its getters. The result says whether the update crossed the line between connected and
// not connected.
PrinterPrivate::UpdateType update(Printer& printer, const Json::Value& json) {
    return PrinterPrivate::of(printer).updateFromJson(json);
}

TEST(PrinterTest, FullUpdateFillsEveryMember) {
    testsupport::LogCapture log;
    Printer printer(brindlex::MachineName("Corvela2:COM3"));
    // Before its first update a record has no known state and no valid firmware version; later
    // tests rely on that starting point counting as not connected.
    EXPECT_EQ(printer.state(), Printer::STATE_UNKNOWN);
    EXPECT_FALSE(printer.firmwareVersion().valid());

    // Going from the unknown state to IDLE crosses into connected, so the result is
    // BECAME_CONNECTED and not OTHER_CHANGE.
    EXPECT_EQ(update(printer, printerJson()), PrinterPrivate::BECAME_CONNECTED);
    // Comparing with an empty list prints the unexpected messages on failure, which names the
    // member that was refused.
    EXPECT_EQ(log.messages(), std::vector<std::string>());
    EXPECT_EQ(printer.key().name(), "Corvela2:COM3");
    EXPECT_EQ(printer.displayName(), "Corvela 2");
    EXPECT_TRUE(printer.canPrint());
    EXPECT_TRUE(printer.canPrintToFile());
    EXPECT_TRUE(printer.hasHeatedPlatform());
    EXPECT_TRUE(printer.isConnected());
    // The extruder count is read from the numberOfToolheads member of the document.
    EXPECT_EQ(printer.numberOfExtruders(), 2);
    EXPECT_EQ(printer.state(), Printer::IDLE);
    EXPECT_EQ(printer.machineNames(), (std::vector<std::string>{"Corvela2", "Corvela2X"}));
    EXPECT_EQ(printer.profileName(), "Corvela2");
    EXPECT_EQ(printer.portName(), "COM3");
    EXPECT_EQ(printer.type(), Printer::CORVELA_2);
    // The volume is centred on the origin in x and y and stands on z = 0: 285 / 2 = 142.5, 153 / 2
    // = 76.5, and the height of 155 is not halved.
    EXPECT_FLOAT_EQ(printer.buildVolumeXmin(), -142.5f);
    EXPECT_FLOAT_EQ(printer.buildVolumeYmin(), -76.5f);
    EXPECT_FLOAT_EQ(printer.buildVolumeZmin(), 0.0f);
    EXPECT_FLOAT_EQ(printer.buildVolumeXmax(), 142.5f);
    EXPECT_FLOAT_EQ(printer.buildVolumeYmax(), 76.5f);
    EXPECT_FLOAT_EQ(printer.buildVolumeZmax(), 155.0f);
    // The version arrives as one integer with the minor part in the last two digits: 705 / 100 = 7
    // and 705 % 100 = 5. The text form drops the padding zero, giving 7.5 and not 7.05.
    EXPECT_EQ(printer.firmwareVersion().major(), 7);
    EXPECT_EQ(printer.firmwareVersion().minor(), 5);
    EXPECT_EQ(printer.firmwareVersion().str(), "7.5");
    // The tools object is keyed by index text, and its entries land in the list at those indexes:
    // "0" gives 220 first, "1" gives 210 second.
    EXPECT_EQ(printer.toolTemperature().tools, (std::vector<int>{220, 210}));
    // The fixture lists two platform temperatures, 105 and 99, yet the record keeps just the
    // first.
    EXPECT_EQ(printer.toolTemperature().heatedPlatforms, (std::vector<int>{105}));
    EXPECT_EQ(printer.toolheadTargetTemperature(), (std::vector<int>{230, 225}));

    // A copy is deep and keeps the key.
    Printer copy = printer;
    Json::Value json = printerJson();
    json["state"] = "BUSY";
    // The original moves to BUSY after the copy was taken, so a state shared between the two would
    // show up in the copy, which must still say IDLE.
    update(printer, json);
    EXPECT_EQ(copy.state(), Printer::IDLE);
    EXPECT_EQ(copy.key(), printer.key());
}

// The result depends on the state before and after an update, so each case is a sequence played on
// one printer. In the first, IDLE connects a fresh record, BUSY stays connected, DISCONNECTED
// drops it and PAUSED connects it again.
TEST(PrinterTest, UpdateResultFollowsTheConnectionState) {
    struct Case {
        std::vector<std::string> states;
        std::vector<PrinterPrivate::UpdateType> results;
    };
    using P = PrinterPrivate;
    // The second case starts with DISCONNECTED and expects OTHER_CHANGE, because a fresh record is
    // already not connected. The third shows that an unrecognised text behaves the same way, and
    // that it disconnects a connected printer.
    const Case cases[] = {
        {{"IDLE", "BUSY", "DISCONNECTED", "PAUSED"},
         {P::BECAME_CONNECTED, P::OTHER_CHANGE, P::BECAME_DISCONNECTED, P::BECAME_CONNECTED}},
        {{"DISCONNECTED", "OPERATION"}, {P::OTHER_CHANGE, P::BECAME_CONNECTED}},
        {{"bogus", "IDLE", "bogus"},
         {P::OTHER_CHANGE, P::BECAME_CONNECTED, P::BECAME_DISCONNECTED}},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        // A new printer for each case, as a state left over from the previous case would change
        // the first result.
        Printer printer(brindlex::MachineName("p"));
        Json::Value json = printerJson();
        for (std::size_t i = 0; i < c.states.size(); ++i) {
            // Only the state differs between steps, so nothing else in the document can account
            // for a different result.
            json["state"] = c.states[i];
            EXPECT_EQ(update(printer, json), c.results[i]) << "step " << i << " " << c.states[i];
        }
    }
}

// State texts are matched with their case, so "idle" is not IDLE. A string that is not recognised
// sets the unknown state, whereas a state of the wrong JSON type leaves the old one in place, as
// the test of mistyped members shows.
TEST(PrinterTest, UnknownStateTextCountsAsDisconnected) {
    testsupport::LogCapture log;
    Printer printer(brindlex::MachineName("p"));
    Json::Value json = printerJson();
    json["state"] = "idle";
    update(printer, json);
    EXPECT_EQ(printer.state(), Printer::STATE_UNKNOWN);
    EXPECT_FALSE(printer.isConnected());
    // Compares the complete list, so there must be exactly one message and its text must match the
    // library's wording character for character.
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Invlaid machine state string: idle"});
    EXPECT_EQ(log.entries().at(0).severity, brindlex::Log::ERROR);
}

// Names are compared exactly, including case and spacing. The dual Quintor name needs two spaces
// after "Feedwise"; the same text with one space gives TYPE_UNKNOWN, while the single model is
// spelled with one.
TEST(PrinterTest, PrinterTypeTexts) {
    const std::pair<const char*, Printer::Type> cases[] = {
        {"The Corvela Single", Printer::CORVELA_SINGLE},
        {"The Corvela Dual", Printer::CORVELA_DUAL},
        {"The Corvela 2", Printer::CORVELA_2},
        {"The Corvela 2X", Printer::CORVELA_2X},
        {"Quintor Single, Feedwise Mk6 or Mk7", Printer::QUINTOR_SINGLE},
        {"Quintor Dual, Feedwise  Mk6 or Mk7", Printer::QUINTOR_DUAL},
        {"Quintor Dual, Feedwise Mk6 or Mk7", Printer::TYPE_UNKNOWN},
        {"the corvela 2", Printer::TYPE_UNKNOWN},
        {"", Printer::TYPE_UNKNOWN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(brindlex::printerTypeFromName(c.first), c.second) << c.first;
    }
}

// Calls the bounds parser without a Printer. Any form it cannot use gives a box of zeros and a
// message, never a partly filled box.
TEST(PrinterTest, BuildVolumeForms) {
    struct Case {
        const char* member;  // null: member left out
        float max[3];
        const char* logged;
    };
    // One bad element or a wrong length rejects the whole list. 1e300 is a valid JSON number but
    // lies beyond the range of a float, which ends near 3.4e38, so it is refused as well.
    // Fractions are kept: 100.5 gives 50.25.
    const Case cases[] = {
        {"[285, 153, 155]", {142.5f, 76.5f, 155}, nullptr},
        {"[100.5, 50, 20.25]", {50.25f, 25, 20.25f}, nullptr},
        {"[285, 153]", {0, 0, 0}, "Invalid build_volume: "},
        {"[285, 153, 155, 1]", {0, 0, 0}, "Invalid build_volume: "},
        {"[285, \"153\", 155]", {0, 0, 0}, "Invalid build_volume: "},
        {"[1e300, 1, 1]", {0, 0, 0}, "Invalid build_volume: "},
        {"{\"x\": 1}", {0, 0, 0}, "Invalid build_volume: "},
        {nullptr, {0, 0, 0}, "Missing build_volume"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Json::Value json = printerJson();
        // The member is removed first, so a null entry in the table really tests its absence and
        // not a JSON null.
        json.removeMember("build_volume");
        if (c.member != nullptr) json["build_volume"] = parseJson(c.member);
        const Printer::BuildVolume bounds = brindlex::parseBounds(json);
        const std::string name = c.member ? c.member : "(missing)";
        // The lower corner mirrors the upper one in x and y and has z = 0. For refused input this
        // negates zero, and -0.0 compares equal to 0.0.
        EXPECT_EQ(bounds.first, (brindlex::Vector3f{-c.max[0], -c.max[1], 0})) << name;
        EXPECT_EQ(bounds.second, (brindlex::Vector3f{c.max[0], c.max[1], c.max[2]})) << name;
        if (c.logged) {
            EXPECT_TRUE(log.hasMessageStartingWith(c.logged)) << name;
            // The first message must also carry the text of the record, recognised here by the
            // quoted name of one of its members.
            EXPECT_NE(log.messages().at(0).find("\"displayName\""), std::string::npos) << name;
        } else {
            EXPECT_EQ(log.count(), 0u) << name;
        }
    }
}

// A record with most members missing and one member nested deep: each fault
// gets its entry, and the record is shown once, cut to a bounded excerpt.
TEST(PrinterTest, AFaultyDeepRecordIsLoggedOnceAndBounded) {
    const std::string deep = testsupport::deeplyNested(900);
    // The nested member is named to sort after "state", since JsonCpp writes object members in
    // name order. The excerpt therefore starts with the state and is cut somewhere inside the
    // nesting.
    const Json::Value record = parseJson(R"({"state": "IDLE", "zzz": )" + deep + "}");
    testsupport::LogCapture log;
    Printer printer(brindlex::MachineName("p"));
    update(printer, record);
    // The missing members do not stop the valid one from being applied.
    EXPECT_EQ(printer.state(), Printer::IDLE);
    for (const char* problem :
         {"Missing or invalid displayName in printer: ", "Missing or invalid canPrint in printer: ",
          "Missing or invalid canPrintToFile in printer: ",
          "Missing or invalid numberOfToolheads in printer: ",
          "Missing or invalid hasHeatedPlatform in printer: ",
          "Missing or invalid profile_name in printer: ", "Missing build_volume: ",
          "Missing or invalid printerType: "}) {
        EXPECT_TRUE(log.hasMessageStartingWith(problem)) << problem;
    }
    // Each fault has its own message, but only one of them may contain the start of the record.
    // The ASSERT guards the access to the first element below.
    const auto shown = log.messagesContaining(R"({"state":"IDLE","zzz":[[[)");
    ASSERT_EQ(shown.size(), 1u);
    // The trailing dots mark an excerpt that was cut short.
    EXPECT_EQ(shown[0].substr(shown[0].size() - 4), " ...");
    // Limits the text of the whole capture, so the fault messages and the excerpt together must
    // stay small however deep the record is.
    EXPECT_LT(log.text().size(), 4096u);
}

// Calls the version parser alone. A usable number is at least 100, splits into hundreds and
// remainder, and anything else gives an invalid version whose parts are both -1.
TEST(PrinterTest, FirmwareVersionForms) {
    struct Case {
        const char* member;  // null: member left out
        bool valid;
        int major, minor;
        const char* logged;
    };
    // 1234 splits into 12 and 34, and 100 is the smallest number accepted, as 1.0. 705.0 passes
    // because its value is whole, while 7.5 has a fraction and 1e20 does not fit an int. An
    // explicit null is invalid but silent, unlike a missing member.
    const Case cases[] = {
        {"705", true, 7, 5, nullptr},
        {"100", true, 1, 0, nullptr},
        {"1234", true, 12, 34, nullptr},
        {"705.0", true, 7, 5, nullptr},
        {"99", false, -1, -1, "Firmware version too small"},
        {"-705", false, -1, -1, "Firmware version too small"},
        {"\"705\"", false, -1, -1, "Firmware version has unexpected type: "},
        {"7.5", false, -1, -1, "Firmware version has unexpected type: "},
        {"1e20", false, -1, -1, "Firmware version has unexpected type: "},
        {"null", false, -1, -1, nullptr},
        {nullptr, false, -1, -1, "Firmware version not received"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Json::Value json = printerJson();
        json.removeMember("firmware_version");
        if (c.member != nullptr) json["firmware_version"] = parseJson(c.member);
        const brindlex::FirmwareVersion version = brindlex::parseFirmwareVersion(json);
        const std::string name = c.member ? c.member : "(missing)";
        EXPECT_EQ(version.valid(), c.valid) << name;
        EXPECT_EQ(version.major(), c.major) << name;
        EXPECT_EQ(version.minor(), c.minor) << name;
        // The exact count matters: a null must log nothing, and a fault must not be reported
        // twice.
        EXPECT_EQ(log.count(), c.logged ? 1u : 0u) << name;
        if (c.logged) {
            EXPECT_TRUE(log.hasMessageStartingWith(c.logged)) << name;
        }
    }
}

// Shows when the old temperatures survive. An object replaces both lists, even when it is empty,
// while a value that is not an object, or no member, leaves them alone. Tools are read from "0"
// upwards, so an object with just "1" yields none. A fraction is truncated, 200.7 to 200, and text
// is not converted.
TEST(PrinterTest, TemperatureForms) {
    struct Case {
        const char* temperature;  // null: member left out
        std::vector<int> tools;
        std::vector<int> platforms;
    };
    // The record starts from the full fixture: tools [220, 210], platform [105].
    const Case cases[] = {
        {R"({"tools": {"1": 210}})", {}, {}},
        {R"({"tools": {"0": 220, "1": 210}, "heated_platforms": [105, 99]})", {220, 210}, {105}},
        {R"({"tools": {"0": 200.7}, "heated_platforms": ["hot"]})", {200}, {}},
        {R"({"tools": {"0": "220"}, "heated_platforms": []})", {}, {}},
        {R"({"tools": [220, 210], "heated_platforms": 105})", {}, {}},
        {R"({})", {}, {}},
        {R"("hot")", {220, 210}, {105}},
        {nullptr, {220, 210}, {105}},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Printer printer(brindlex::MachineName("p"));
        // Fills the lists with known values first, so that an empty result below proves a reset
        // and an unchanged one proves they were kept.
        update(printer, printerJson());
        Json::Value json = printerJson();
        json.removeMember("temperature");
        if (c.temperature != nullptr) json["temperature"] = parseJson(c.temperature);
        update(printer, json);
        const std::string name = c.temperature ? c.temperature : "(missing)";
        EXPECT_EQ(printer.toolTemperature().tools, c.tools) << name;
        EXPECT_EQ(printer.toolTemperature().heatedPlatforms, c.platforms) << name;
    }
}

// Elements are judged one by one: those that are not whole numbers within int range are dropped
// and the rest move together. From [230.5, 0, null, 1e12] only 0 remains. Unlike tool
// temperatures, a fraction is dropped here and not truncated, and a missing member empties the
// list.
TEST(PrinterTest, TargetTemperatureForms) {
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"[230, \"x\", 225]", {230, 225}},
        {"[230.5, 0, null, 1e12]", {0}},
        {"\"230\"", {}},
        {nullptr, {}},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        Printer printer(brindlex::MachineName("p"));
        update(printer, printerJson());
        Json::Value json = printerJson();
        json.removeMember("toolhead_target_temperature");
        if (c.first != nullptr) json["toolhead_target_temperature"] = parseJson(c.first);
        update(printer, json);
        EXPECT_EQ(printer.toolheadTargetTemperature(), c.second) << (c.first ? c.first : "(none)");
    }
}

// Every member given a value of the wrong type: the update logs an error and,
// unless noted, the member keeps the value of the previous update.
TEST(PrinterTest, MistypedMembersKeepTheirValue) {
    struct Case {
        const char* member;
        const char* badValue;
        // Tells whether the member has the value expected after the bad update, which is the
        // fixture's value for most rows and a reset or reduced one for the others.
        std::function<bool(const Printer&)> holds;
        const char* logged;
    };
    // The bad values include numbers of the right kind but out of range, such as 3e10 for an int.
    // A machine-name list with one bad element is not refused as a whole: its valid strings
    // replace the old list, so two names become one.
    const Case cases[] = {
        {"displayName", "5", [](const Printer& p) { return p.displayName() == "Corvela 2"; },
         "Missing or invalid displayName in printer: "},
        {"canPrint", "\"yes\"", [](const Printer& p) { return p.canPrint(); },
         "Missing or invalid canPrint in printer: "},
        {"canPrintToFile", "1", [](const Printer& p) { return p.canPrintToFile(); },
         "Missing or invalid canPrintToFile in printer: "},
        {"numberOfToolheads", "\"2\"", [](const Printer& p) { return p.numberOfToolheads() == 2; },
         "Missing or invalid numberOfToolheads in printer: "},
        {"numberOfToolheads", "3e10", [](const Printer& p) { return p.numberOfToolheads() == 2; },
         "Missing or invalid numberOfToolheads in printer: "},
        {"state", "2", [](const Printer& p) { return p.state() == Printer::IDLE; },
         "Missing or invalid state in printer: "},
        {"hasHeatedPlatform", "null", [](const Printer& p) { return p.hasHeatedPlatform(); },
         "Missing or invalid hasHeatedPlatform in printer: "},
        {"machineNames", "\"Corvela2\"",
         [](const Printer& p) { return p.machineNames().size() == 2; },
         "machineNames not an array: "},
        {"machineNames", "[\"Corvela2\", 7]",
         [](const Printer& p) { return p.machineNames() == std::vector<std::string>{"Corvela2"}; },
         "Machine name not a string: "},
        {"profile_name", "[]", [](const Printer& p) { return p.profileName() == "Corvela2"; },
         "Missing or invalid profile_name in printer: "},
        {"printerType", "3", [](const Printer& p) { return p.type() == Printer::CORVELA_2; },
         "Missing or invalid printerType: "},
        {"port_name", "{}", [](const Printer& p) { return p.portName() == "COM3"; },
         "Invalid port_name in printer: "},
        {"temperature", "[220]",
         [](const Printer& p) { return p.toolTemperature().tools.size() == 2; },
         "Invalid temperature: "},
        // Members whose bad value resets them.
        {"build_volume", "\"big\"", [](const Printer& p) { return p.buildVolumeXmax() == 0; },
         "Invalid build_volume: "},
        {"firmware_version", "\"7.5\"",
         [](const Printer& p) { return !p.firmwareVersion().valid(); },
         "Firmware version has unexpected type: "},
        {"toolhead_target_temperature", "{}",
         [](const Printer& p) { return p.toolheadTargetTemperature().empty(); },
         "Invalid toolhead_target_temperature: "},
    };
    for (const Case& c : cases) {
        Printer printer(brindlex::MachineName("p"));
        testsupport::LogCapture log;
        update(printer, printerJson());
        // The good document must log nothing, otherwise the message looked for below might not
        // come from the bad value.
        ASSERT_EQ(log.count(), 0u);
        Json::Value json = printerJson();
        json[c.member] = parseJson(c.badValue);
        update(printer, json);
        EXPECT_TRUE(c.holds(printer)) << c.member << " = " << c.badValue;
        EXPECT_TRUE(log.hasMessageStartingWith(c.logged)) << c.member << " = " << c.badValue;
    }

    // Missing members are treated the same way, except that a missing
    // machine-name list or port name is normal.
    testsupport::LogCapture log;
    Printer printer(brindlex::MachineName("p"));
    update(printer, printerJson());
    // A document with one member updates that member and leaves the display name and port name as
    // they were.
    update(printer, parseJson(R"({"state": "BUSY"})"));
    EXPECT_EQ(printer.state(), Printer::BUSY);
    EXPECT_EQ(printer.displayName(), "Corvela 2");
    EXPECT_EQ(printer.portName(), "COM3");
    // A missing list empties the names, in contrast to a mistyped one, which keeps them. The port
    // name follows the other rule and stays in both cases.
    EXPECT_TRUE(printer.machineNames().empty());
    EXPECT_TRUE(log.hasMessageStartingWith("Missing or invalid printerType: "));

    // A printer document that is not an object changes nothing.
    for (const char* text : {"[1, 2]", "null", "\"IDLE\"", "5"}) {
        // The printer remains BUSY and so connected throughout, which makes the result
        // OTHER_CHANGE for each of these documents.
        EXPECT_EQ(update(printer, parseJson(text)), PrinterPrivate::OTHER_CHANGE);
        EXPECT_EQ(printer.state(), Printer::BUSY);
    }
}

// The reader thread updates a record while another thread reads it.
TEST(PrinterTest, ReadersNeverSeeATornRecord) {
    Printer printer(brindlex::MachineName("p"));
    // The two documents differ in three members at once, so a mix of both can be recognised: a has
    // x = 142.5 and IDLE, b has 100 / 2 = 50 and BUSY.
    Json::Value a = printerJson();
    Json::Value b = printerJson();
    b["displayName"] = "Other";
    b["build_volume"] = parseJson("[100, 100, 100]");
    b["state"] = "BUSY";
    // Applied before the writer starts, because a blank record matches neither document and would
    // fail the checks below.
    PrinterPrivate::of(printer).updateFromJson(a);

    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            // Odd steps write a and even steps write b, so each update changes the three members
            // together.
            PrinterPrivate::of(printer).updateFromJson(i % 2 ? a : b);
        }
        done = true;
    });
    int reads = 0;
    // Keeps reading until the writer has finished and at least 100 reads are done, in case the
    // writer ends before the reader gets going.
    while (!done || reads < 100) {
        // Takes the whole record in one call. Separate getters could each see a different update,
        // so the members can be compared only within one snapshot.
        const PrinterPrivate::Data data = PrinterPrivate::of(printer).data();
        const bool isA = data.displayName == "Corvela 2";
        ASSERT_EQ(data.buildVolume.second.x, isA ? 142.5f : 50.0f);
        ASSERT_EQ(data.state, isA ? Printer::IDLE : Printer::BUSY);
        (void)printer.toolTemperature();
        (void)printer.firmwareVersion();
        ++reads;
    }
    // The writer's lambda holds references to the locals of this test, so it must have ended
    // before they go out of scope.
    writer.join();
}

}  // namespace
