// The firmware catalogue of the simulated service: versions on offer,
// downloads and uploads.

#include "file_output.h"
#include "method_handlers.h"
#include "param_keys.h"
#include "request_params.h"
#include "service_model.h"
#include "wire.h"

#include <algorithm>

#include <unistd.h>

namespace standin::methods {

namespace {

using namespace keys;
using request::text;

// The firmware versions on offer: version text and description.
const std::vector<std::pair<std::string, std::string>>& firmwareVersions() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<std::pair<std::string, std::string>> versions = {
        {"7.2", "Older release.  Kept for machines that need it."},
        {"7.5", "Stable release.  Faster heating. Better first layers."},
        {"7.6", "Newest release.  Quieter moves."},
    };
    return versions;
}

// The machine type the call names, which the catalogue must know.
std::string uploadableMachine(ServiceModel& service, const MethodCall& call) {
    const std::string machine = text(call.params, kMachineName, call.method);
    // Called for its check alone: the product id must be an integer, but its value has no part in
    // choosing the machine.
    request::integer(call.params, kProductId, call.method);
    const auto all = service.uploadableMachines();
    if (std::find(all.begin(), all.end(), machine) == all.end()) {
        throw ServiceFault(kServiceError, "UnknownMachineError",
                           "no firmware for machines of type " + machine);
    }
    return machine;
}

}  // namespace

Json::Value getuploadablemachines(ServiceModel& service, const MethodCall&) {
    Json::Value result(Json::arrayValue);
    for (const auto& machine : service.uploadableMachines()) {
        result.append(machine);
    }
    return result;
}

Json::Value getmachineversions(ServiceModel& service, const MethodCall& call) {
    // The versions are the same for each machine type; this call is here to refuse a type the
    // catalogue does not know.
    uploadableMachine(service, call);
    Json::Value result(Json::arrayValue);
    for (const auto& [version, description] : firmwareVersions()) {
        Json::Value entry(Json::arrayValue);
        entry.append(version);
        entry.append(description);
        result.append(entry);
    }
    return result;
}

// Writes a sample image into the service's firmware folder and answers with its path, not with the
// content.
Json::Value downloadfirmware(ServiceModel& service, const MethodCall& call) {
    const std::string machine = uploadableMachine(service, call);
    const std::string version = text(call.params, kVersion, call.method);
    const auto& all = firmwareVersions();
    // Comes before the path is built, so only version texts from the list become part of a file
    // name.
    if (std::none_of(all.begin(), all.end(), [&](const auto& v) { return v.first == version; })) {
        throw ServiceFault(kServiceError, "UnknownFirmwareVersionError",
                           "no firmware version " + version + " for " + machine);
    }
    // Version 7.5 for a machine type T gives T-7.5.hex in the firmware folder, and repeating the
    // call names the same file again.
    const std::string path = service.firmwareFolder() + "/" + machine + "-" + version + ".hex";
    request::writeOutput(call.method, path, sampleFirmware(machine, version));
    return Json::Value(path);
}

// Here the machine name means a scanner or an attached machine, not a catalogue type as in
// downloadfirmware. The method only goes through its checks and answers null; the content of the
// image is not read.
Json::Value uploadfirmware(ServiceModel& service, const MethodCall& call) {
    const std::string machine = text(call.params, kMachineName, call.method);
    const std::string path = text(call.params, kFirmwarePath, call.method);
    // Runs after the machine has been looked up, so an unknown machine is reported ahead of an
    // unreadable file.
    const auto checkReadable = [&] {
        if (::access(path.c_str(), R_OK) != 0) {
            throw ServiceFault(kServiceError, "FirmwareFileNotFoundError",
                               "cannot read the firmware file " + path);
        }
    };
    // A connected scanner takes the image as it is.
    if (service.findScanner(machine)) {
        // The result is not used; the call refuses a scanner that is plugged in but not yet
        // connected.
        service.requireScanner(machine);
        checkReadable();
        return Json::Value();
    }
    Json::Value* printer = service.requireAttached(machine);
    checkReadable();
    // Comes last, so a busy machine that is given an unreadable file answers with the file error.
    if (service.printerHasActiveJob((*printer)["name"].asString())) {
        throw ServiceFault(kServiceError, "PrinterThreadNotIdleError",
                           "cannot upload firmware while the machine is busy");
    }
    return Json::Value();
}

}  // namespace standin::methods
