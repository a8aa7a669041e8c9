// The client's service calls beyond its core: machine control, onboard
// preferences, firmware, jobs that write files and slicer profile upgrades.

#include <brindlex/brindlex.h>
#include <brindlex/json_extract.h>
#include <brindlex/log.h>
#include <brindlex/method_params.h>
#include <brindlex/methods/print_to_file.h>
#include <brindlex/methods/slice.h>
#include <brindlex/synchronous_callback.h>

#include <stdexcept>

#include "json_read.h"

namespace brindlex {

namespace {

Json::Value call(Brindlex& client, const char* method, const Json::Value& params) {
    return SynchronousCallback::invoke(client.jsonRpc(), method, params);
}

Json::Value machineParams(const MachineName& machine) {
    Json::Value params(Json::objectValue);
    params[params::kMachineName] = machine.name();
    return params;
}

Job::ID jobIdOf(const Json::Value& result, const char* method) {
    const Json::Value* id = detail::findMember(result, "id");
    int value = 0;
    if (id == nullptr || !detail::readInt(*id, value)) {
        throw std::runtime_error(std::string(method) +
                                 " did not return a job id: " + styledJson(result));
    }
    return value;
}

Printer& existingPrinter(Printer* const printer) {
    if (printer == nullptr) {
        throw std::invalid_argument("No printer given");
    }
    return *printer;
}

}  // namespace

MachineName Brindlex::printerFromPortName(const std::string& portName) const {
    for (Printer* printer : printers()) {
        if (printer->canPrint() && printer->portName() == portName) {
            return printer->key();
        }
    }
    return MachineName();
}

std::set<Printer> Brindlex::connectedPrinters() const {
    std::set<Printer> result;
    for (Printer* printer : printers()) {
        if (printer->isConnected()) result.insert(*printer);
    }
    return result;
}

std::set<Printer> Brindlex::archetypePrinters() const {
    std::set<Printer> result;
    for (Printer* printer : printers()) {
        if (!printer->canPrint()) result.insert(*printer);
    }
    return result;
}

void Brindlex::home(const MachineName& machine) { call(*this, "home", machineParams(machine)); }

void Brindlex::quorCalibration(const MachineName& machine) {
    call(*this, "quor_calibration", machineParams(machine));
}

void Brindlex::setToolheadTemperature(const MachineName& machine, Printer::Toolhead toolhead,
                                      int temperature) {
    Json::Value params = machineParams(machine);
    params[params::kToolhead] = toolhead;
    params[params::kTemperature] = temperature;
    call(*this, "set_toolhead_temperature", params);
}

Job::ID Brindlex::jog(MachineName machine, Printer::Axis axis, int amount, int feedrate) {
    Json::Value params = machineParams(machine);
    params[params::kAxis] = axis;
    params[params::kAmount] = amount;
    params[params::kFeedrate] = feedrate;
    return jobIdOf(call(*this, "jog", params), "jog");
}

void Brindlex::disconnectFromPort(const std::string& portName) {
    Json::Value params(Json::objectValue);
    params[params::kPortName] = portName;
    call(*this, "disconnect", params);
}

EepromMap Brindlex::readEeprom(Printer* const printer) {
    const Json::Value result =
        call(*this, "read_eeprom", machineParams(existingPrinter(printer).key()));
    const Json::Value* map = detail::findMember(result, "eeprom_map");
    if (map == nullptr || !map->isObject()) {
        throw std::runtime_error("Invalid EEPROM map: " + styledJson(result));
    }
    return EepromMap(result);
}

void Brindlex::writeEeprom(Printer* const printer, EepromMap map) {
    const Json::Value* entries = detail::findMember(map.getEepromMap(), "eeprom_map");
    if (entries == nullptr || !entries->isObject()) {
        throw std::invalid_argument("EEPROM map document without \"eeprom_map\"");
    }
    Json::Value params = machineParams(existingPrinter(printer).key());
    params[params::kEepromMap] = *entries;
    call(*this, "write_eeprom", params);
}

void Brindlex::resetEepromCompletely(const MachineName& machine) {
    call(*this, "reset_eeprom_completely", machineParams(machine));
}

Json::Value Brindlex::getUploadableMachines() {
    Json::Value result = call(*this, "getuploadablemachines", Json::Value(Json::objectValue));
    if (!result.isArray()) {
        throw std::runtime_error("Response not an array: " + styledJson(result));
    }
    return result;
}

std::set<FirmwareVersion> Brindlex::getMachineVersions(const std::string& machine, int productId) {
    Json::Value params(Json::objectValue);
    params[params::kMachineName] = machine;
    params[params::kProductId] = productId;
    const Json::Value result = call(*this, "getmachineversions", params);
    if (!result.isArray()) {
        throw std::runtime_error("Invalid version format\n" + styledJson(result));
    }
    std::set<FirmwareVersion> versions;
    for (const Json::Value& entry : result) {
        if (entry.isArray() && entry.size() == 2 && entry[0].isString() && entry[1].isString()) {
            versions.insert(FirmwareVersion(entry[0].asString(), entry[1].asString()));
        } else {
            BRINDLEX_LOG_ERROR << "Invalid version format\n" << styledJson(entry) << std::endl;
        }
    }
    return versions;
}

std::string Brindlex::downloadFirmware(const std::string& machine, int productId,
                                       const FirmwareVersion& version) {
    Json::Value params(Json::objectValue);
    params[params::kMachineName] = machine;
    params[params::kProductId] = productId;
    params[params::kVersion] = version.str();
    const Json::Value result = call(*this, "downloadfirmware", params);
    if (!result.isString()) {
        throw std::runtime_error("Download path not a string: " + styledJson(result));
    }
    return result.asString();
}

void Brindlex::uploadFirmware(const MachineName& machine, const std::string& firmwarePath) {
    Json::Value params = machineParams(machine);
    params[params::kFirmwarePath] = firmwarePath;
    call(*this, "uploadfirmware", params);
}

Job::ID Brindlex::printToFile(const MachineName& machine, const std::string& inputFile,
                              const std::string& outputFile,
                              const SlicerConfiguration& configuration,
                              const std::vector<std::string>& materials, bool hasStartEnd,
                              const std::string& fileType) {
    const Json::Value params = methods::print_to_file::params(
        machine, inputFile, outputFile, configuration, materials, hasStartEnd, fileType);
    BRINDLEX_LOG_INFO << "print_to_file params=" << params.toStyledString() << std::endl;
    return jobIdOf(call(*this, "print_to_file", params), "print_to_file");
}

Job::ID Brindlex::slice(const MachineName& machine, const std::string& inputFile,
                        const std::string& outputFile, const SlicerConfiguration& configuration,
                        const std::vector<std::string>& materials, bool hasStartEnd) {
    const Json::Value params = methods::slice::params(machine, inputFile, outputFile, configuration,
                                                      materials, hasStartEnd);
    BRINDLEX_LOG_INFO << "slice params=" << params.toStyledString() << std::endl;
    return jobIdOf(call(*this, "slice", params), "slice");
}

int Brindlex::tessaloomConfigVersionCheck(const Json::Value& config) {
    Json::Value params(Json::objectValue);
    params[params::kConfig] = config;
    const Json::Value result = call(*this, "tessaloom_config_version_check", params);
    int check = -1;
    if (!detail::readInt(result, check) || check < 0 || check > 2) {
        throw std::runtime_error("Invalid slicer profile version check: " + styledJson(result));
    }
    return check;
}

Json::Value Brindlex::upgradeTessaloomConfig(const Json::Value& config) {
    Json::Value params(Json::objectValue);
    params[params::kConfig] = config;
    Json::Value result = call(*this, "upgrade_tessaloom_config", params);
    if (!result.isObject()) {
        throw std::runtime_error("Upgraded slicer profile not an object: " + styledJson(result));
    }
    return result;
}

}  // namespace brindlex
