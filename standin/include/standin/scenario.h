#pragma once

#include <standin/answer.h>

#include <json/value.h>

#include <map>
#include <string>

namespace standin {

// What the stand-in starts with: its machines, ports and jobs, the pace of
// its simulation and answers set in advance. Read from a JSON file; the
// format is documented in the program's help (helpText).
struct Scenario {
    struct Settings {
        int jobStepMs = 200;               // time between two "jobchanged" of a running job
        int jobProgressStep = 20;          // percent added per step
        std::string jobOutcome = "ENDED";  // "ENDED" or "FAILED": how jobs end
        int temperatureStepMs = 1000;      // time between two temperature moves
        int temperatureStep = 5;           // degrees per move toward the target
        int ambientTemperature = 25;       // where a tool with target 0 drifts to
        int firstJobId = 1;                // id of the first new job
        // "auto": slice runs prusa-slicer when it is installed; "builtin":
        // slice always writes the stand-in's own G-code.
        std::string slicer = "auto";
    };

    Settings settings;
    // Arrays of the service's records. Printers whose "canPrint" is false are
    // machine profiles (archetypes); the others are attached machines. Ports
    // may carry a "printer" member: the machine that "connect" attaches.
    Json::Value ports = Json::Value(Json::arrayValue);
    Json::Value printers = Json::Value(Json::arrayValue);
    Json::Value jobs = Json::Value(Json::arrayValue);
    // The desktop scanners plugged in, each on a port of its own labelled
    // "Velmarine" (see completeScanner).
    Json::Value scanners = Json::Value(Json::arrayValue);
    std::map<std::string, Answer> answers;
    // The onboard-preferences document every attached machine starts with
    // ({"eeprom_map": {...}}); null: the machines have none.
    Json::Value eepromMap;

    // One attached two-extruder machine, one archetype and one port on the
    // connection whitelist whose "connect" attaches a one-extruder machine.
    static Scenario defaults();
    // The defaults with one scanner plugged in: the record given, completed
    // (port "ttyACM0" when it names none).
    static Scenario withScanner(const Json::Value& scanner = Json::Value(Json::objectValue));
    static Json::Value defaultEepromMap();
    // Reads the JSON form. Members left out keep their default; a record
    // member left out is filled in (see completePrinter and completeJob).
    // Throws std::invalid_argument naming the member at fault.
    static Scenario fromJson(const Json::Value& document);
    static Scenario fromFile(const std::string& path);

    // Fill every member the client reads into a record that lacks it; members
    // already present are kept unchanged (so tests can hand the client odd
    // values). Throws std::invalid_argument when a member the stand-in itself
    // works with has the wrong type.
    static Json::Value completePrinter(const Json::Value& printer, const std::string& where);
    static Json::Value completePort(const Json::Value& port, const std::string& where);
    static Json::Value completeJob(const Json::Value& job, const std::string& where);
    // A scanner: {"port_name" (required), "serial", "vid", "pid", "name",
    // "firmware_version": [major, minor, patch], "user_calibration",
    // "object", "frame_size": [width, height], "frame_rate"}; the members
    // left out get their defaults and "machine_name" is set to
    // "VID:PID:serial" (hexadecimal ids, e.g. "23C1:B404:VM0001").
    static Json::Value completeScanner(const Json::Value& scanner, const std::string& where);
};

// The program's --help text: command line, service methods with their params,
// error form, scenario format, answers and the control methods.
std::string helpText();

}  // namespace standin
