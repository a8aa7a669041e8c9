// The machine-control, firmware, onboard-preference, export and slicer
// configuration methods of the simulated service.

#include "file_output.h"
#include "param_keys.h"
#include "request_params.h"
#include "service_model.h"
#include "wire.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace standin {

namespace {

// The version of the slicer settings documents this service writes.
constexpr int kSlicerConfigVersion = 2;

using request::integer;
using request::invalidParams;
using request::member;
using request::text;
using request::writeOutput;

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An absolute path whose folder exists: where the service may write.
std::string outputPath(const Json::Value& params, const char* key, const std::string& method) {
    const std::string path = text(params, key, method);
    const auto slash = path.find_last_of('/');
    if (path.empty() || path[0] != '/' || slash + 1 == path.size()) {
        invalidParams(method, std::string("\"") + key + "\" must be an absolute file path");
    }
    if (!isFolder(slash == 0 ? "/" : path.substr(0, slash))) {
        throw ServiceFault(kServiceError, "OutputFolderMissingError",
                           method + ": the folder of " + path + " does not exist");
    }
    return path;
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The firmware versions on offer: version text and description.
const std::vector<std::pair<std::string, std::string>>& firmwareVersions() {
    static const std::vector<std::pair<std::string, std::string>> versions = {
        {"7.2", "Older release.  Kept for machines that need it."},
        {"7.5", "Stable release.  Faster heating. Better first layers."},
        {"7.6", "Newest release.  Quieter moves."},
    };
    return versions;
}

}  // namespace

ServiceModel::~ServiceModel() {
    if (!firmwareFolder_.empty()) {
        ::nftw(
            firmwareFolder_.c_str(),
            [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); },
            8, FTW_DEPTH | FTW_PHYS);
    }
}

std::vector<std::string> ServiceModel::uploadableMachines() const {
    // The firmware catalogue knows the machines by their "machineNames".
    std::vector<std::string> names;
    for (const auto& printer : printers_) {
        for (const auto& name : printer["machineNames"]) {
            if (name.isString()) {
                names.push_back(name.asString());
            }
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string ServiceModel::firmwareFolder() {
    if (firmwareFolder_.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brindlex-standin-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            throw ServiceFault(kServiceError, "FileWriteError",
                               "cannot create a folder for downloads");
        }
        firmwareFolder_ = pattern;
    }
    return firmwareFolder_;
}

Json::Value* ServiceModel::knownPrinter(const std::string& name) {
    if (Json::Value* printer = attachedPrinter(name)) {
        return printer;
    }
    for (auto& printer : printers_) {
        if (!printer["canPrint"].asBool() && printer["profile_name"].asString() == name) {
            return &printer;
        }
    }
    return nullptr;
}

Json::Value* ServiceModel::requireAttached(const std::string& name) {
    Json::Value* printer = attachedPrinter(name);
    if (!printer) {
        throw ServiceFault(kServiceError, "UnknownMachineError",
                           "no attached machine named " + name);
    }
    return printer;
}

void ServiceModel::disconnectPrinter(Json::Value& printer) {
    const std::string machine = printer["name"].asString();
    printer["state"] = "DISCONNECTED";
    emit("printerremoved", printer);
    for (auto& [id, job] : jobs_) {
        if (job.record["state"].asString() != "STOPPED" && job.record["machine_name"].isString() &&
            job.record["machine_name"].asString() == machine) {
            concludeJob(job, "FAILED", "the machine was disconnected");
        }
    }
}

void ServiceModel::addMachineMethods() {
    using namespace keys;
    auto done = [](const Json::Value&) { return Json::Value(); };

    // Motion and heating of an attached machine.
    methods_["home"] = [this, done](const Json::Value& p, Clock::time_point) {
        requireAttached(text(p, kMachineName, "home"));
        return done(p);
    };
    methods_["quor_calibration"] = [this, done](const Json::Value& p, Clock::time_point) {
        requireAttached(text(p, kMachineName, "quor_calibration"));
        return done(p);
    };
    methods_["jog"] = [this](const Json::Value& p, Clock::time_point now) {
        Json::Value* printer = requireAttached(text(p, kMachineName, "jog"));
        const int axis = integer(p, kAxis, "jog");
        integer(p, kAmount, "jog");
        integer(p, kFeedrate, "jog");
        if (axis < 0) {
            invalidParams("jog", "the axis must not be negative");
        }
        if (printerHasActiveJob((*printer)["name"].asString())) {
            throw ServiceFault(kServiceError, "PrinterThreadNotIdleError",
                               "the machine is busy with another job");
        }
        JobPlan plan;
        plan.passes = {"Moving"};
        Json::Value result(Json::objectValue);
        result["id"] = startJob("JOG_JOB", "jog", printer, now, plan);
        return result;
    };
    methods_["set_toolhead_temperature"] = [this](const Json::Value& p, Clock::time_point now) {
        const std::string method = "set_toolhead_temperature";
        Json::Value* printer = requireAttached(text(p, kMachineName, method));
        const int toolhead = integer(p, kToolhead, method);
        const int temperature = integer(p, kTemperature, method);
        if (toolhead < 0 || toolhead >= (*printer)["numberOfToolheads"].asInt()) {
            invalidParams(method, "the machine has no toolhead " + std::to_string(toolhead));
        }
        if (temperature < 0 || temperature > 300) {
            invalidParams(method, "the temperature must lie between 0 and 300");
        }
        Json::Value& targets = (*printer)["toolhead_target_temperature"];
        if (!targets.isArray()) {
            targets = Json::Value(Json::arrayValue);
        }
        while (targets.size() <= static_cast<Json::ArrayIndex>(toolhead)) {
            targets.append(0);
        }
        targets[toolhead] = temperature;
        emit("printerchanged", *printer);
        armTemperatures(now);
        return Json::Value();
    };
    methods_["disconnect"] = [this](const Json::Value& p, Clock::time_point) {
        const std::string port = text(p, kPortName, "disconnect");
        const bool known = std::any_of(ports_.begin(), ports_.end(), [&](const Json::Value& x) {
            return x["name"].asString() == port;
        });
        if (!known) {
            throw ServiceFault(kServiceError, "UnknownPortError", "no port named " + port);
        }
        if (Json::Value* printer = printerOnPort(port)) {
            disconnectPrinter(*printer);
        }
        return Json::Value();
    };

    // Onboard preferences.
    auto eepromOf = [this](const std::string& method, const Json::Value& p) -> Json::Value& {
        const Json::Value* printer = requireAttached(text(p, kMachineName, method));
        const std::string name = (*printer)["name"].asString();
        if (factoryEeprom_.isNull()) {
            throw ServiceFault(kServiceError, "MissingEepromMapError",
                               "no onboard-preference map for the firmware of " + name);
        }
        if (printerHasActiveJob(name)) {
            throw ServiceFault(kServiceError, "PrinterThreadNotIdleError",
                               "the machine is busy with another job");
        }
        auto it = eeproms_.find(name);
        if (it == eeproms_.end()) {
            it = eeproms_.emplace(name, factoryEeprom_).first;
        }
        return it->second;
    };
    methods_["read_eeprom"] = [eepromOf](const Json::Value& p, Clock::time_point) {
        return eepromOf("read_eeprom", p);
    };
    methods_["write_eeprom"] = [eepromOf](const Json::Value& p, Clock::time_point) {
        const Json::Value& map = member(p, kEepromMap, "write_eeprom");
        if (!map.isObject()) {
            invalidParams("write_eeprom", "\"eeprom_map\" must be an object");
        }
        Json::Value& stored = eepromOf("write_eeprom", p);
        stored["eeprom_map"] = map;
        return Json::Value();
    };
    methods_["reset_eeprom_completely"] = [this, eepromOf](const Json::Value& p,
                                                           Clock::time_point) {
        eepromOf("reset_eeprom_completely", p) = factoryEeprom_;
        return Json::Value();
    };

    // Firmware.
    methods_["getuploadablemachines"] = [this](const Json::Value&, Clock::time_point) {
        Json::Value result(Json::arrayValue);
        for (const auto& machine : uploadableMachines()) {
            result.append(machine);
        }
        return result;
    };
    auto requireUploadable = [this](const std::string& method, const Json::Value& p) {
        const std::string machine = text(p, kMachineName, method);
        integer(p, kProductId, method);
        const auto all = uploadableMachines();
        if (std::find(all.begin(), all.end(), machine) == all.end()) {
            throw ServiceFault(kServiceError, "UnknownMachineError",
                               "no firmware for machines of type " + machine);
        }
        return machine;
    };
    methods_["getmachineversions"] = [requireUploadable](const Json::Value& p, Clock::time_point) {
        requireUploadable("getmachineversions", p);
        Json::Value result(Json::arrayValue);
        for (const auto& [version, description] : firmwareVersions()) {
            Json::Value entry(Json::arrayValue);
            entry.append(version);
            entry.append(description);
            result.append(entry);
        }
        return result;
    };
    methods_["downloadfirmware"] = [this, requireUploadable](const Json::Value& p,
                                                             Clock::time_point) {
        const std::string machine = requireUploadable("downloadfirmware", p);
        const std::string version = text(p, kVersion, "downloadfirmware");
        const auto& all = firmwareVersions();
        if (std::none_of(all.begin(), all.end(),
                         [&](const auto& v) { return v.first == version; })) {
            throw ServiceFault(kServiceError, "UnknownFirmwareVersionError",
                               "no firmware version " + version + " for " + machine);
        }
        const std::string path = firmwareFolder() + "/" + machine + "-" + version + ".hex";
        writeOutput("downloadfirmware", path, sampleFirmware(machine, version));
        return Json::Value(path);
    };
    methods_["uploadfirmware"] = [this](const Json::Value& p, Clock::time_point) {
        Json::Value* printer = requireAttached(text(p, kMachineName, "uploadfirmware"));
        const std::string path = text(p, kFirmwarePath, "uploadfirmware");
        if (::access(path.c_str(), R_OK) != 0) {
            throw ServiceFault(kServiceError, "FirmwareFileNotFoundError",
                               "cannot read the firmware file " + path);
        }
        if (printerHasActiveJob((*printer)["name"].asString())) {
            throw ServiceFault(kServiceError, "PrinterThreadNotIdleError",
                               "cannot upload firmware while the machine is busy");
        }
        return Json::Value();
    };

    // Exports: toolpath files written where the request says when the job ends.
    auto exportJob = [this](const std::string& method, const std::string& type,
                            const Json::Value& p, Clock::time_point now,
                            const std::string& fileType) {
        const std::string machine = text(p, kMachineName, method);
        const std::string input = text(p, kInputFile, method);
        Json::Value* printer = knownPrinter(machine);
        if (!printer) {
            throw ServiceFault(kServiceError, "UnknownMachineError",
                               "no machine or machine profile named " + machine);
        }
        JobPlan plan;
        plan.passes = {"Slicing"};
        plan.outputPath = outputPath(p, kOutputFile, method);
        plan.outputContent = fileType == "gcode" ? sampleGcode(input) : sampleToolpath(fileType);
        Json::Value result(Json::objectValue);
        result["id"] = startJob(type, baseName(input), nullptr, now, plan, machine);
        return result;
    };
    methods_["print_to_file"] = [exportJob](const Json::Value& p, Clock::time_point now) {
        const std::string type = text(p, kFileType, "print_to_file");
        if (type != "x3g" && type != "s3g") {
            invalidParams("print_to_file", "the file type must be x3g or s3g");
        }
        return exportJob("print_to_file", "PRINT_TO_FILE_JOB", p, now, type);
    };
    methods_["slice"] = [exportJob](const Json::Value& p, Clock::time_point now) {
        return exportJob("slice", "SLICE_JOB", p, now, "gcode");
    };

    // Slicer settings documents.
    methods_["tessaloom_config_version_check"] = [](const Json::Value& p, Clock::time_point) {
        const Json::Value& config = member(p, kConfig, "tessaloom_config_version_check");
        if (!config.isObject()) {
            invalidParams("tessaloom_config_version_check", "the settings must be an object");
        }
        const int version = config["version"].isInt() ? config["version"].asInt() : 0;
        return Json::Value(version < kSlicerConfigVersion    ? 0
                           : version == kSlicerConfigVersion ? 1
                                                             : 2);
    };
    methods_["upgrade_tessaloom_config"] = [](const Json::Value& p, Clock::time_point) {
        Json::Value config = member(p, kConfig, "upgrade_tessaloom_config");
        if (!config.isObject()) {
            invalidParams("upgrade_tessaloom_config", "the settings must be an object");
        }
        if (config["version"].isInt() && config["version"].asInt() > kSlicerConfigVersion) {
            throw ServiceFault(kServiceError, "ConfigTooNewError",
                               "the settings are newer than this slicer");
        }
        config["version"] = kSlicerConfigVersion;
        return config;
    };
}

}  // namespace standin
