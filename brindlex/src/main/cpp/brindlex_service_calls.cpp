// The client's service calls beyond its core: machine control, onboard
// preferences, firmware, jobs that write files and slicer profile upgrades.

#include <brindlex/brindlex.h>
#include <brindlex/json_extract.h>
#include <brindlex/log.h>
#include <brindlex/methods/print_to_file.h>
#include <brindlex/methods/slice.h>
#include <brindlex/methods/table_method.h>
#include <brindlex/synchronous_callback.h>

#include <stdexcept>

namespace brindlex {

namespace {

// Calls the method at that position of the params table with its arguments.
template <std::size_t Method, typename... Args>
Json::Value call(Brindlex& client, const Args&... args) {
    // The index picks both the method name and the parameter builder at compile time, so a call
    // cannot pair one method's name with another's parameters.
    return SynchronousCallback::invoke(client.jsonRpc(), kMethodParams[Method].method,
                                       methods::tableParams<Method>(args...));
}

// Takes the job id out of a reply: {"id": 12} gives 12. A reply without an "id", or with one that
// readInt rejects, throws with the method name and the reply's text, so callers never get a
// made-up id.
Job::ID jobIdOf(const Json::Value& result, const char* method) {
    const Json::Value* id = findMember(result, "id");
    int value = 0;
    if (id == nullptr || !readInt(*id, value)) {
        throw std::runtime_error(std::string(method) +
                                 " did not return a job id: " + styledText(result));
    }
    return value;
}

// Turns a null pointer into std::invalid_argument. The EEPROM calls use it while building their
// arguments, so a missing printer is reported before a request goes out.
Printer& existingPrinter(Printer* const printer) {
    if (printer == nullptr) {
        throw std::invalid_argument("No printer given");
    }
    return *printer;
}

}  // namespace

// Returns the key of the first printer on that port. Records that cannot print are skipped even if
// their port name matches, and no match gives a default MachineName instead of an exception.
MachineName Brindlex::printerFromPortName(const std::string& portName) const {
    for (Printer* printer : printers()) {
        if (printer->canPrint() && printer->portName() == portName) {
            return printer->key();
        }
    }
    return MachineName();
}

// Copies the records into the set, so the result is a snapshot that later updates to a printer do
// not reach. Records that compare equal collapse into one.
std::set<Printer> Brindlex::connectedPrinters() const {
    std::set<Printer> result;
    for (Printer* printer : printers()) {
        if (printer->isConnected()) result.insert(*printer);
    }
    return result;
}

// The records that printerFromPortName passes over: those for which canPrint() is false, whether
// or not they are connected.
std::set<Printer> Brindlex::archetypePrinters() const {
    std::set<Printer> result;
    for (Printer* printer : printers()) {
        if (!printer->canPrint()) result.insert(*printer);
    }
    return result;
}

// The reply is dropped, so unlike jog this gives the caller no job id to follow.
void Brindlex::home(const MachineName& machine) { call<methodIndex("home")>(*this, machine); }

void Brindlex::quorCalibration(const MachineName& machine) {
    call<methodIndex("quor_calibration")>(*this, machine);
}

// The temperature is handed on as given; no range is checked here.
void Brindlex::setToolheadTemperature(const MachineName& machine, Printer::Toolhead toolhead,
                                      int temperature) {
    call<methodIndex("set_toolhead_temperature")>(*this, machine, toolhead, temperature);
}

// Amount and feedrate go out unchanged. The reply has to carry a job id, or jobIdOf throws.
Job::ID Brindlex::jog(MachineName machine, Printer::Axis axis, int amount, int feedrate) {
    return jobIdOf(call<methodIndex("jog")>(*this, machine, axis, amount, feedrate), "jog");
}

void Brindlex::disconnectFromPort(const std::string& portName) {
    call<methodIndex("disconnect")>(*this, portName);
}

// Fetches the map and checks its outer shape; single entries are checked later, when EepromMap
// looks them up.
EepromMap Brindlex::readEeprom(Printer* const printer) {
    const Json::Value result =
        call<methodIndex("read_eeprom")>(*this, existingPrinter(printer).key());
    const Json::Value* map = findMember(result, "eeprom_map");
    if (map == nullptr || !map->isObject()) {
        throw std::runtime_error("Invalid EEPROM map: " + styledText(result));
    }
    // The whole reply is passed, not the inner object, because EepromMap starts its look-ups at
    // the "eeprom_map" member.
    return EepromMap(result);
}

// The reverse of readEeprom: the document is unwrapped and the object under "eeprom_map" is sent
// without its wrapper. A malformed map is the caller's mistake, hence invalid_argument here but
// runtime_error for a bad reply.
void Brindlex::writeEeprom(Printer* const printer, EepromMap map) {
    // Points into the by-value parameter's own document, so it stays valid until the call has
    // returned.
    const Json::Value* entries = findMember(map.getEepromMap(), "eeprom_map");
    if (entries == nullptr || !entries->isObject()) {
        throw std::invalid_argument("EEPROM map document without \"eeprom_map\"");
    }
    call<methodIndex("write_eeprom")>(*this, existingPrinter(printer).key(), *entries);
}

void Brindlex::resetEepromCompletely(const MachineName& machine) {
    call<methodIndex("reset_eeprom_completely")>(*this, machine);
}

Json::Value Brindlex::getUploadableMachines() {
    Json::Value result = call<methodIndex("getuploadablemachines")>(*this);
    if (!result.isArray()) {
        throw std::runtime_error("Response not an array: " + styledText(result));
    }
    return result;
}

// A reply that is not an array throws, but a single malformed entry is logged and skipped so that
// the other versions remain usable.
std::set<FirmwareVersion> Brindlex::getMachineVersions(const std::string& machine, int productId) {
    const Json::Value result = call<methodIndex("getmachineversions")>(*this, machine, productId);
    if (!result.isArray()) {
        throw std::runtime_error("Invalid version format\n" + styledText(result));
    }
    std::set<FirmwareVersion> versions;
    for (const Json::Value& entry : result) {
        // An entry is a pair of texts, version then description, such as ["7.5", "Fixes"]. A
        // version text that does not parse is still inserted, with valid() false. Descriptions do
        // not count in the ordering, so of two entries with the same version text the first is
        // kept.
        if (entry.isArray() && entry.size() == 2 && entry[0].isString() && entry[1].isString()) {
            versions.insert(FirmwareVersion(entry[0].asString(), entry[1].asString()));
        } else {
            BRINDLEX_LOG_ERROR << "Invalid version format\n" << styledText(entry) << std::endl;
        }
    }
    return versions;
}

// Returns the path exactly as the reply gives it; whether a file exists there is not checked.
std::string Brindlex::downloadFirmware(const std::string& machine, int productId,
                                       const FirmwareVersion& version) {
    const Json::Value result =
        call<methodIndex("downloadfirmware")>(*this, machine, productId, version);
    if (!result.isString()) {
        throw std::runtime_error("Download path not a string: " + styledText(result));
    }
    return result.asString();
}

void Brindlex::uploadFirmware(const MachineName& machine, const std::string& firmwarePath) {
    call<methodIndex("uploadfirmware")>(*this, machine, firmwarePath);
}

Job::ID Brindlex::printToFile(const MachineName& machine, const std::string& inputFile,
                              const std::string& outputFile,
                              const SlicerConfiguration& configuration,
                              const std::vector<std::string>& materials, bool hasStartEnd,
                              const std::string& fileType) {
    // Built once and kept, so the logged parameters are the ones sent.
    const Json::Value params = methods::print_to_file::params(
        machine, inputFile, outputFile, configuration, materials, hasStartEnd, fileType);
    BRINDLEX_LOG_INFO << "print_to_file params=" << params.toStyledString() << std::endl;
    return jobIdOf(SynchronousCallback::invoke(jsonRpc(), "print_to_file", params),
                   "print_to_file");
}

Job::ID Brindlex::slice(const MachineName& machine, const std::string& inputFile,
                        const std::string& outputFile, const SlicerConfiguration& configuration,
                        const std::vector<std::string>& materials, bool hasStartEnd) {
    const Json::Value params = methods::slice::params(machine, inputFile, outputFile, configuration,
                                                      materials, hasStartEnd);
    BRINDLEX_LOG_INFO << "slice params=" << params.toStyledString() << std::endl;
    return jobIdOf(SynchronousCallback::invoke(jsonRpc(), "slice", params), "slice");
}

// Accepts 0, 1 or 2 and returns it unchanged. Anything else, such as 3 or a text, throws, so
// callers can switch over three values.
int Brindlex::tessaloomConfigVersionCheck(const Json::Value& config) {
    const Json::Value result = call<methodIndex("tessaloom_config_version_check")>(*this, config);
    int check = -1;
    if (!readInt(result, check) || check < 0 || check > 2) {
        throw std::runtime_error("Invalid slicer profile version check: " + styledText(result));
    }
    return check;
}

// The upgraded profile is a new document; the one passed in is left as it was.
Json::Value Brindlex::upgradeTessaloomConfig(const Json::Value& config) {
    Json::Value result = call<methodIndex("upgrade_tessaloom_config")>(*this, config);
    if (!result.isObject()) {
        throw std::runtime_error("Upgraded slicer profile not an object: " + styledText(result));
    }
    return result;
}

}  // namespace brindlex
