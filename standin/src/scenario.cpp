/*
 * Turns a partial JSON document into a full Scenario, filling in what is left out and throwing
 * std::invalid_argument that names the place of a refused value. fromFile reads and parses the
 * text and hands it to fromJson, which starts from defaults() and overlays the members the
 * document gives. Printer and port records pass through the same complete functions whether they
 * come from the document or are built in defaults(), so both obey the same checks and fallbacks.
 * withScanner is a shorter route that adds one scanner to the defaults. Those functions work on
 * copies and keep no state between calls.
 */
#include <standin/scenario.h>

#include "wire.h"

#include <brindlex/connection_whitelist.h>

#include <json/reader.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace standin {

namespace {

// The USB identities of the suite's printer models, from the connection
// whitelist shared with the client: ports default to the Corvela 2.
constexpr brindlex::UsbId kCorvela2 = brindlex::kConnectionWhitelist[2];
// Both identities are picked by position, so reordering the whitelist changes which ids the
// default ports carry.
constexpr brindlex::UsbId kCorvela2X = brindlex::kConnectionWhitelist[3];

// The USB identity of the desktop scanner.
constexpr brindlex::UsbId kScanner{0x23C1, 0xB404};
// The longest name the scanner's memory keeps, in bytes.
constexpr std::size_t kScannerNameBytes = 15;

// Callers extend the path as they go down, so a bad count in a port's printer reads "scenario:
// ports[0].printer.numberOfToolheads: must be 0, 1 or 2". Being noreturn, it lets the code after a
// check rely on that check.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::invalid_argument("scenario: " + where + ": " + what);
}

// The test goes by value where JsonCpp does: 2.0 passes as an integer and 2.5 does not. A type
// without a case here is accepted unchecked, so a new kind of requireType call needs its own case
// first.
bool hasType(const Json::Value& value, Json::ValueType type) {
    switch (type) {
        case Json::intValue:
            return value.isInt();
        case Json::stringValue:
            return value.isString();
        case Json::booleanValue:
            return value.isBool();
        default:
            return true;
    }
}

// An absent member passes, since a default or a separate "needs" check deals with it later. An
// explicit null is present and has none of the three tested types, so it fails.
void requireType(const Json::Value& record, const char* key, Json::ValueType type,
                 const std::string& where, const char* typeName) {
    if (record.isMember(key) && !hasType(record[key], type)) {
        fail(where + "." + key, std::string("must be ") + typeName);
    }
}

// Presence decides, not value: a member given as null stays null. defaults() uses this to keep a
// null firmware version. The default is computed by the caller before the call, so a default taken
// from another member needs that member filled in first.
void setDefault(Json::Value& record, const char* key, const Json::Value& value) {
    if (!record.isMember(key)) {
        record[key] = value;
    }
}

Json::Value intArray(std::initializer_list<int> values) {
    Json::Value array(Json::arrayValue);
    for (int v : values) {
        array.append(v);
    }
    return array;
}

// One of two words.
std::string readChoice(const Json::Value& settings, const char* key, const std::string& fallback,
                       const char* first, const char* second) {
    // An absent key gives the fallback untested; the two words bind only a value that is present.
    if (!settings.isMember(key)) {
        return fallback;
    }
    const Json::Value& value = settings[key];
    if (!value.isString() || (value.asString() != first && value.asString() != second)) {
        fail(std::string("settings.") + key,
             std::string("must be \"") + first + "\" or \"" + second + "\"");
    }
    return value.asString();
}

int readSetting(const Json::Value& settings, const char* key, int fallback, int minimum) {
    if (!settings.isMember(key)) {
        return fallback;
    }
    // isInt has to come first, because asInt throws JsonCpp's own error on a value it cannot
    // convert, and the message with the setting's name would be lost. The minimum itself is
    // allowed.
    if (!settings[key].isInt() || settings[key].asInt() < minimum) {
        fail(std::string("settings.") + key,
             "must be an integer of at least " + std::to_string(minimum));
    }
    return settings[key].asInt();
}

Json::Value readArray(const Json::Value& document, const char* key) {
    // On a const document a missing key reads as null, which fails here too, so callers test
    // isMember first when the member is optional.
    if (!document[key].isArray()) {
        fail(key, "must be an array");
    }
    return document[key];
}

}  // namespace

// Checks the types of the members it relies on, then fills the gaps in an order that matters:
// canPrint settles which name is required and the default state, the names feed displayName and
// machineNames, and the toolhead count sizes the temperature lists. Members it does not know are
// kept.
Json::Value Scenario::completePrinter(const Json::Value& printer, const std::string& where) {
    if (!printer.isObject()) {
        fail(where, "must be an object");
    }
    Json::Value p = printer;
    requireType(p, "canPrint", Json::booleanValue, where, "true or false");
    setDefault(p, "canPrint", true);
    // Read only after the type check and the default, so asBool sees a real boolean. An attached
    // printer must bring "name", a machine profile "profile_name".
    const bool attached = p["canPrint"].asBool();
    requireType(p, "name", Json::stringValue, where, "a string");
    requireType(p, "profile_name", Json::stringValue, where, "a string");
    requireType(p, "state", Json::stringValue, where, "a string");
    requireType(p, "numberOfToolheads", Json::intValue, where, "an integer");
    requireType(p, "hasHeatedPlatform", Json::booleanValue, where, "true or false");
    if (attached && !p.isMember("name")) {
        fail(where, "an attached printer (canPrint true) needs a \"name\"");
    }
    if (!attached && !p.isMember("profile_name")) {
        fail(where, "a machine profile (canPrint false) needs a \"profile_name\"");
    }
    // One of the two names is certain by now, and each stands in for the other. A profile with
    // only "profile_name" set to "corvela_2" is also named "corvela_2". This must come before
    // displayName and machineNames, which copy the results.
    if (!p.isMember("name")) {
        p["name"] = p["profile_name"];
    }
    if (!p.isMember("profile_name")) {
        p["profile_name"] = p["name"];
    }
    setDefault(p, "displayName", p["name"]);
    setDefault(p, "canPrintToFile", true);
    setDefault(p, "numberOfToolheads", 1);
    // The count drives the loops below, so its range is checked before they run. Zero is allowed
    // and leaves both the tool temperatures and the targets empty.
    const int toolheads = p["numberOfToolheads"].asInt();
    if (toolheads < 0 || toolheads > 2) {
        fail(where + ".numberOfToolheads", "must be 0, 1 or 2");
    }
    setDefault(p, "state", attached ? "IDLE" : "DISCONNECTED");
    setDefault(p, "hasHeatedPlatform", false);
    // The default list holds just the profile name, which the step above has guaranteed.
    Json::Value names(Json::arrayValue);
    names.append(p["profile_name"]);
    setDefault(p, "machineNames", names);
    setDefault(p, "build_volume", intArray({225, 145, 150}));
    setDefault(p, "printerType", "The Corvela 2");
    setDefault(p, "port_name", "");
    setDefault(p, "firmware_version", 705);
    // Without a given temperature the printer starts at 25 throughout: two toolheads and a heated
    // platform give tools {"0": 25, "1": 25} and heated_platforms [25]. A given one is kept whole,
    // with no merging of missing tools.
    if (!p.isMember("temperature")) {
        Json::Value temperature(Json::objectValue);
        Json::Value tools(Json::objectValue);
        for (int i = 0; i < toolheads; ++i) {
            tools[std::to_string(i)] = 25;
        }
        temperature["tools"] = tools;
        // Without a heated platform the member is still there, as an empty array rather than null.
        temperature["heated_platforms"] =
            p["hasHeatedPlatform"].asBool() ? intArray({25}) : Json::Value(Json::arrayValue);
        p["temperature"] = temperature;
    } else if (!p["temperature"].isObject()) {
        fail(where + ".temperature", "must be an object");
    }
    // One target of 0 per toolhead, so two toolheads give [0, 0].
    if (!p.isMember("toolhead_target_temperature")) {
        Json::Value targets(Json::arrayValue);
        for (int i = 0; i < toolheads; ++i) {
            targets.append(0);
        }
        p["toolhead_target_temperature"] = targets;
    }
    return p;
}

// Completes a port and, when it holds one, the printer nested in it. A port without "printer"
// stays without one; no default printer is added.
Json::Value Scenario::completePort(const Json::Value& port, const std::string& where) {
    if (!port.isObject()) {
        fail(where, "must be an object");
    }
    Json::Value p = port;
    // Indexing the copy adds a null for a missing name, so a missing name and one of the wrong
    // type fail with the same message.
    if (!p["name"].isString()) {
        fail(where + ".name", "every port needs a string \"name\"");
    }
    requireType(p, "vid", Json::intValue, where, "an integer");
    requireType(p, "pid", Json::intValue, where, "an integer");
    requireType(p, "label", Json::stringValue, where, "a string");
    requireType(p, "iserial", Json::stringValue, where, "a string");
    setDefault(p, "label", "3D printer");
    setDefault(p, "iserial", "");
    // The two ids are filled in separately, so a port that gives only "vid" still gets the Corvela
    // 2 "pid".
    setDefault(p, "vid", kCorvela2.vendorId);
    setDefault(p, "pid", kCorvela2.productId);
    setDefault(p, "driver_profiles", Json::Value(Json::objectValue));
    if (p.isMember("printer")) {
        Json::Value printer = p["printer"];
        // The port's own name overrides any port_name in the nested printer, so the two cannot
        // disagree. The guard matters for null: JsonCpp would turn it into an object on
        // assignment, while this way completePrinter refuses it.
        if (printer.isObject()) {
            printer["port_name"] = p["name"];
        }
        p["printer"] = completePrinter(printer, where + ".printer");
    }
    return p;
}

// Only "id" is required. The optional members that have nothing to report are set to null rather
// than left out, so the completed record has those keys either way.
Json::Value Scenario::completeJob(const Json::Value& job, const std::string& where) {
    if (!job.isObject()) {
        fail(where, "must be an object");
    }
    Json::Value j = job;
    if (!j["id"].isInt()) {
        fail(where + ".id", "every job needs an integer \"id\"");
    }
    requireType(j, "state", Json::stringValue, where, "a string");
    setDefault(j, "name", "job " + std::to_string(j["id"].asInt()));
    setDefault(j, "state", "PENDING");
    setDefault(j, "conclusion", Json::Value());
    setDefault(j, "machine_name", Json::Value());
    setDefault(j, "profile_name", Json::Value());
    Json::Value progress(Json::objectValue);
    progress["name"] = "Printing";
    // Needs the state default set above. A job given as "STOPPED" starts at 100, one in another
    // state at 0, unless the job brings its own progress object, which is kept whole.
    progress["progress"] = j["state"].asString() == "STOPPED" ? 100 : 0;
    setDefault(j, "progress", progress);
    setDefault(j, "failure", Json::Value());
    setDefault(j, "type", "PRINT_JOB");
    return j;
}

// Stricter than the other complete functions: an unknown member is an error, so a new scanner
// member must be added to the list below as well as handled. The range checks run after the
// defaults, so they cover given and default values alike.
Json::Value Scenario::completeScanner(const Json::Value& scanner, const std::string& where) {
    if (!scanner.isObject()) {
        fail(where, "must be an object");
    }
    Json::Value s = scanner;
    static const char* const known[] = {
        "port_name",        "serial",           "vid",    "pid",        "name",
        "firmware_version", "user_calibration", "object", "frame_size", "frame_rate",
        "machine_name",     "scan_noise"};
    // This runs before the function adds anything, so it sees only the names the caller gave.
    // machine_name is in the list so that a completed record can be passed through again.
    for (const auto& key : s.getMemberNames()) {
        bool found = false;
        for (const char* k : known) {
            found = found || key == k;
        }
        if (!found) {
            fail(where + "." + key, "unknown scanner member");
        }
    }
    if (!s["port_name"].isString() || s["port_name"].asString().empty()) {
        fail(where + ".port_name", "every scanner needs a string \"port_name\"");
    }
    requireType(s, "serial", Json::stringValue, where, "a string");
    requireType(s, "vid", Json::intValue, where, "an integer");
    requireType(s, "pid", Json::intValue, where, "an integer");
    requireType(s, "name", Json::stringValue, where, "a string");
    requireType(s, "user_calibration", Json::booleanValue, where, "true or false");
    requireType(s, "object", Json::stringValue, where, "a string");
    setDefault(s, "serial", "VM0001");
    setDefault(s, "vid", kScanner.vendorId);
    setDefault(s, "pid", kScanner.productId);
    setDefault(s, "name", "Velmarine");
    setDefault(s, "firmware_version", intArray({1, 5, 0}));
    setDefault(s, "user_calibration", true);
    setDefault(s, "object", "");
    setDefault(s, "frame_size", intArray({1280, 960}));
    setDefault(s, "frame_rate", 30);
    setDefault(s, "scan_noise", 0.05);
    // Besides being the limit of a USB id, this range keeps each id to four hex digits in the
    // machine name built below.
    for (const char* id : {"vid", "pid"}) {
        if (s[id].asInt() < 0 || s[id].asInt() > 0xFFFF) {
            fail(where + "." + id, "must be a USB id from 0 to 0xFFFF");
        }
    }
    // size() counts bytes, so a UTF-8 letter outside ASCII uses up more than one of the 15. The
    // message spells the number out and has to change along with the constant.
    if (s["name"].asString().size() > kScannerNameBytes) {
        fail(where + ".name", "the scanner keeps at most 15 bytes of name");
    }
    const Json::Value& version = s["firmware_version"];
    // The size is tested before the elements are read, and isUInt rules out negative parts.
    if (!version.isArray() || version.size() != 3 || !version[0].isUInt() || !version[1].isUInt() ||
        !version[2].isUInt()) {
        fail(where + ".firmware_version", "must be [major, minor, patch]");
    }
    const Json::Value& size = s["frame_size"];
    // isInt comes before asInt for each side, so a string or fraction gives this message and not a
    // JsonCpp error. Both 16 and 8192 are allowed.
    if (!size.isArray() || size.size() != 2 || !size[0].isInt() || !size[1].isInt() ||
        size[0].asInt() < 16 || size[1].asInt() < 16 || size[0].asInt() > 8192 ||
        size[1].asInt() > 8192) {
        fail(where + ".frame_size", "must be [width, height], each 16 to 8192 pixels");
    }
    // Fractions such as 29.97 are fine; zero is refused, 240 is allowed.
    if (!s["frame_rate"].isNumeric() || s["frame_rate"].asDouble() <= 0 ||
        s["frame_rate"].asDouble() > 240) {
        fail(where + ".frame_rate", "must be a number of frames per second up to 240");
    }
    if (!s["scan_noise"].isNumeric() || s["scan_noise"].asDouble() < 0 ||
        s["scan_noise"].asDouble() > 10) {
        fail(where + ".scan_noise", "must be a number of millimetres from 0 to 10");
    }
    // Two ids of four digits, two colons and the closing zero take 11 bytes, so 16 are enough as
    // long as the range check above has run.
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04X:%04X:", s["vid"].asInt(), s["pid"].asInt());
    const std::string machine = ids + s["serial"].asString();
    // The name is derived, and a given one is accepted only if it matches exactly, upper-case hex
    // included. With the default ids and serial it is "23C1:B404:VM0001".
    if (s.isMember("machine_name") && s["machine_name"] != machine) {
        fail(where + ".machine_name", "is made of vid, pid and serial: " + machine);
    }
    s["machine_name"] = machine;
    return s;
}

Scenario Scenario::withScanner(const Json::Value& scanner) {
    Json::Value record = scanner;
    // Supplies the port name that completeScanner insists on. The object test keeps a null record
    // from turning into an object here and passing as a scanner made of defaults.
    if (record.isObject() && !record.isMember("port_name")) {
        record["port_name"] = "ttyACM0";
    }
    Scenario scenario = defaults();
    scenario.scanners.append(completeScanner(record, "scanner"));
    return scenario;
}

// Builds a bench printer on COM3, a machine profile, and a second port, COM4, whose printer exists
// only inside the port record and not in scenario.printers. It adds no jobs, scanners or answers.
Scenario Scenario::defaults() {
    Scenario scenario;

    Json::Value bench(Json::objectValue);
    bench["name"] = "Bench Corvela 2X";
    bench["displayName"] = "The Corvela 2X";
    bench["printerType"] = "The Corvela 2X";
    bench["profile_name"] = "corvela_2x";
    bench["numberOfToolheads"] = 2;
    bench["hasHeatedPlatform"] = true;
    bench["build_volume"] = intArray({246, 152, 155});
    // Matches the name of the first port below. The two are separate records, so a change of one
    // name needs the same change in the other.
    bench["port_name"] = "COM3";
    bench["firmware_version"] = 705;
    scenario.printers.append(completePrinter(bench, "printers[0]"));

    Json::Value archetype(Json::objectValue);
    archetype["canPrint"] = false;
    archetype["profile_name"] = "corvela_2";
    archetype["displayName"] = "The Corvela 2";
    archetype["printerType"] = "The Corvela 2";
    archetype["build_volume"] = intArray({285, 153, 155});
    // An explicit null counts as present, so completePrinter leaves it and does not put in 705.
    archetype["firmware_version"] = Json::Value();
    scenario.printers.append(completePrinter(archetype, "printers[1]"));

    Json::Value benchPort(Json::objectValue);
    benchPort["name"] = "COM3";
    benchPort["label"] = "The Corvela 2X";
    benchPort["iserial"] = "BENCH0001";
    // Set by hand because completePort would otherwise give the ids of the Corvela 2. The spare
    // port below leaves them out for that reason.
    benchPort["vid"] = kCorvela2X.vendorId;
    benchPort["pid"] = kCorvela2X.productId;
    scenario.ports.append(completePort(benchPort, "ports[0]"));

    Json::Value spare(Json::objectValue);
    spare["name"] = "COM4";
    spare["label"] = "The Corvela 2";
    spare["iserial"] = "SPARE0002";
    Json::Value sparePrinter(Json::objectValue);
    sparePrinter["name"] = "Spare Corvela 2";
    sparePrinter["displayName"] = "The Corvela 2";
    sparePrinter["printerType"] = "The Corvela 2";
    sparePrinter["profile_name"] = "corvela_2";
    sparePrinter["build_volume"] = intArray({285, 153, 155});
    // completePort gives this printer the port name COM4 and, as nothing else is set, one toolhead
    // and the state "IDLE".
    spare["printer"] = sparePrinter;
    scenario.ports.append(completePort(spare, "ports[1]"));
    scenario.eepromMap = defaultEepromMap();
    return scenario;
}

// The outer "eeprom_map" wrapper is the same shape fromJson asks of a given map. Offsets run on
// through nested sections and do not restart: max_acceleration_axis at 0x0170 holds five two-byte
// values, so the next field is at 0x017A.
Json::Value Scenario::defaultEepromMap() {
    Json::Value document;
    Json::CharReaderBuilder builder;
    std::string errors;
    // Sections nest (a section's "sub_map" may hold sections of its own), and
    // every type code of the service appears: B b H h I i q f d s, with units,
    // tooltips, "l," constraints, fixed-point and axis-bitfield fields.
    std::istringstream text(R"({"eeprom_map": {
        "machine_name": {"offset": "0x0022", "type": "s", "value": ["Bench"],
                         "tooltip": "The name the machine reports"},
        "axis_home_direction": {"offset": "0x000C", "type": "B", "value": [5],
                                "axis_expand": "True",
                                "tooltip": "Axes that home toward their maximum"},
        "endstop_inversion": {"offset": "0x0004", "type": "B", "value": [31],
                              "axis_expand": "True"},
        "axis_steps_per_mm": {"offset": "0x01C8", "type": "ddddd",
                              "value": [88.573186, 88.573186, 400.0, 96.2752, 96.2752],
                              "unit": "steps/mm"},
        "home_positions": {"offset": "0x000E", "type": "iii", "value": [152, 75, 0],
                           "unit": "mm"},
        "buzz_volume": {"offset": "0x0190", "type": "f", "value": [0.5]},
        "z_hold_offset": {"offset": "0x0192", "type": "b", "value": [-3], "unit": "steps"},
        "filament_lifetime": {"offset": "0x0194", "type": "qq",
                              "value": [9007199254740993, -9007199254740993],
                              "unit": "steps",
                              "tooltip": "Filament fed by each extruder since manufacture"},
        "toolhead_offset_settings": {"offset": "0x0162", "sub_map": {
            "x": {"offset": "0x0162", "type": "i", "value": [13300], "unit": "steps"},
            "y": {"offset": "0x0166", "type": "i", "value": [-45], "unit": "steps"},
            "z": {"offset": "0x016A", "type": "i", "value": [0], "unit": "steps"}}},
        "preheat_settings": {"offset": "0x0158", "sub_map": {
            "right_temp": {"offset": "0x0158", "type": "H", "value": [230], "unit": "C"},
            "left_temp": {"offset": "0x015A", "type": "H", "value": [230], "unit": "C"},
            "platform_temp": {"offset": "0x015C", "type": "H", "value": [110], "unit": "C"},
            "platform_offset": {"offset": "0x015E", "type": "h", "value": [-12], "unit": "C"},
            "preheat_enabled": {"offset": "0x0160", "type": "B", "value": [1],
                                "constraints": "l,0,1"}}},
        "acceleration_settings": {"offset": "0x016E", "sub_map": {
            "acceleration_enabled": {"offset": "0x016E", "type": "B", "value": [1],
                                     "constraints": "l,0,1"},
            "max_acceleration_axis": {"offset": "0x0170", "type": "HHHHH",
                                      "value": [1000, 1000, 150, 2000, 2000],
                                      "unit": "mm/s/s"},
            "max_speed_change": {"offset": "0x017A", "type": "HHHHH",
                                 "value": [12.5, 12.5, 10.0, 15.25, 15.25],
                                 "floating_point": "True", "unit": "mm/s"},
            "extruder_deprime": {"offset": "0x0184", "type": "H", "value": [2],
                                 "constraints": "l,1,2,4", "unit": "mm"},
            "jerk": {"offset": "0x0186", "type": "H", "value": [20.75],
                     "floating_point": "True"},
            "advance": {"offset": "0x0188", "sub_map": {
                "k1": {"offset": "0x0188", "type": "I", "value": [3000000000]},
                "k2": {"offset": "0x018C", "type": "I", "value": [55000],
                       "tooltip": "Pressure advance of the second stage"}}}}}
    }})");
    // Some values test the limits of number types. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold and would round to 9007199254740992, and 3000000000 is too large for a signed
    // 32-bit integer.
    Json::parseFromStream(builder, text, &document, &errors);
    return document;
}

// Members that are left out keep their defaults. Given printers and ports replace the default
// lists as a whole, jobs and scanners are appended, and settings are overlaid one by one. An error
// throws before anything is returned, so no half-built scenario gets out.
Scenario Scenario::fromJson(const Json::Value& document) {
    if (!document.isObject()) {
        fail("top level", "must be an object");
    }
    Scenario scenario = defaults();
    // Unknown names are refused before any member is applied, so a misspelt one is reported
    // instead of silently leaving a default in place. A new member needs adding to this test and
    // to the message.
    for (const auto& key : document.getMemberNames()) {
        if (key != "settings" && key != "ports" && key != "printers" && key != "jobs" &&
            key != "answers" && key != "eeprom_map" && key != "scanners") {
            fail(key,
                 "unknown member (expected settings, ports, printers, jobs, scanners, answers, "
                 "eeprom_map)");
        }
    }
    if (document.isMember("settings")) {
        const Json::Value& s = document["settings"];
        if (!s.isObject()) {
            fail("settings", "must be an object");
        }
        for (const auto& key : s.getMemberNames()) {
            static const char* const known[] = {
                "job_step_ms",      "job_progress_step",   "job_outcome",  "temperature_step_ms",
                "temperature_step", "ambient_temperature", "first_job_id", "slicer"};
            bool found = false;
            for (const char* k : known) {
                found = found || key == k;
            }
            if (!found) {
                fail("settings." + key, "unknown setting");
            }
        }
        Settings& out = scenario.settings;
        // The current value is passed as the fallback, so an absent key leaves the setting as it
        // was. The minimum of 1 refuses a step or interval of zero.
        out.jobStepMs = readSetting(s, "job_step_ms", out.jobStepMs, 1);
        out.jobProgressStep = readSetting(s, "job_progress_step", out.jobProgressStep, 1);
        out.temperatureStepMs = readSetting(s, "temperature_step_ms", out.temperatureStepMs, 1);
        out.temperatureStep = readSetting(s, "temperature_step", out.temperatureStep, 1);
        out.ambientTemperature =
            readSetting(s, "ambient_temperature", out.ambientTemperature, -273);
        out.firstJobId = readSetting(s, "first_job_id", out.firstJobId, 0);
        out.jobOutcome = readChoice(s, "job_outcome", out.jobOutcome, "ENDED", "FAILED");
        out.slicer = readChoice(s, "slicer", out.slicer, "auto", "builtin");
    }
    if (document.isMember("printers")) {
        // Cleared first, so an empty array in the document gives a scenario with no printers. The
        // default ports stay unless "ports" is given too.
        scenario.printers = Json::Value(Json::arrayValue);
        const Json::Value printers = readArray(document, "printers");
        for (Json::ArrayIndex i = 0; i < printers.size(); ++i) {
            scenario.printers.append(
                completePrinter(printers[i], "printers[" + std::to_string(i) + "]"));
        }
    }
    if (document.isMember("ports")) {
        scenario.ports = Json::Value(Json::arrayValue);
        const Json::Value ports = readArray(document, "ports");
        for (Json::ArrayIndex i = 0; i < ports.size(); ++i) {
            scenario.ports.append(completePort(ports[i], "ports[" + std::to_string(i) + "]"));
        }
    }
    if (document.isMember("jobs")) {
        const Json::Value jobs = readArray(document, "jobs");
        for (Json::ArrayIndex i = 0; i < jobs.size(); ++i) {
            scenario.jobs.append(completeJob(jobs[i], "jobs[" + std::to_string(i) + "]"));
        }
    }
    if (document.isMember("scanners")) {
        const Json::Value scanners = readArray(document, "scanners");
        for (Json::ArrayIndex i = 0; i < scanners.size(); ++i) {
            scenario.scanners.append(
                completeScanner(scanners[i], "scanners[" + std::to_string(i) + "]"));
        }
    }
    if (document.isMember("eeprom_map")) {
        const Json::Value& map = document["eeprom_map"];
        // Null is a valid choice and replaces the default map with null; leaving the member out
        // keeps the default. The isObject test guards the lookup, which JsonCpp permits only on an
        // object or null.
        if (!map.isNull() && !(map.isObject() && map["eeprom_map"].isObject())) {
            fail("eeprom_map", "must be null or an object with an object \"eeprom_map\"");
        }
        scenario.eepromMap = map;
    }
    if (document.isMember("answers")) {
        const Json::Value& answers = document["answers"];
        if (!answers.isObject()) {
            fail("answers", "must be an object from method name to answer");
        }
        for (const auto& method : answers.getMemberNames()) {
            // Catches the error only to add the method's name to the path, as Answer::fromJson is
            // given just the value.
            try {
                scenario.answers[method] = Answer::fromJson(answers[method]);
            } catch (const std::invalid_argument& e) {
                fail("answers." + method, e.what());
            }
        }
    }
    return scenario;
}

Scenario Scenario::fromFile(const std::string& path) {
    // Binary mode hands the parser the file's bytes without newline translation. Failing to open
    // and failing to parse throw the same type as a bad value, so a caller can handle all three
    // with one catch.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::invalid_argument("scenario: cannot open \"" + path + "\"");
    }
    std::ostringstream text;
    text << in.rdbuf();
    Json::Value document;
    if (!wire::parse(text.str(), document)) {
        throw std::invalid_argument("scenario: \"" + path + "\" is not valid JSON");
    }
    return fromJson(document);
}

}  // namespace standin
