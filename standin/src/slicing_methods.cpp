// Printing, exports and the slicer settings documents of the simulated
// service.

#include "file_output.h"
#include "method_handlers.h"
#include "param_keys.h"
#include "request_params.h"
#include "service_model.h"
#include "slice_settings.h"
#include "slicer_run.h"
#include "wire.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace standin::methods {

namespace {

using namespace keys;
using request::invalidParams;
using request::text;

// The version of the slicer settings documents this service writes.
constexpr int kSlicerConfigVersion = 2;

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An absolute path whose folder exists: where the service may write.
std::string outputPath(const MethodCall& call, const char* key) {
    const std::string path = text(call.params, key, call.method);
    const auto slash = path.find_last_of('/');
    if (path.empty() || path[0] != '/' || slash + 1 == path.size()) {
        invalidParams(call.method, std::string("\"") + key + "\" must be an absolute file path");
    }
    if (!isFolder(slash == 0 ? "/" : path.substr(0, slash))) {
        throw ServiceFault(kServiceError, "OutputFolderMissingError",
                           call.method + ": the folder of " + path + " does not exist");
    }
    return path;
}

// The members every print and export carries, checked for their types.
// Returns the input file.
std::string checkJobParams(const MethodCall& call) {
    text(call.params, kMachineName, call.method);
    const std::string input = text(call.params, kInputFile, call.method);
    request::texts(call.params, kMaterialName, call.method);
    text(call.params, kSlicerName, call.method);
    request::object(call.params, kSlicerSettings, call.method);
    request::boolean(call.params, kHasStartEnd, call.method);
    request::texts(call.params, kGcodeProcessorNames, call.method, true);
    return input;
}

// A job whose input the service cannot read fails at its first step, as
// the slicer finds out.
JobPlan planFor(const std::string& input, std::vector<std::string> passes) {
    JobPlan plan;
    plan.passes = std::move(passes);
    if (::access(input.c_str(), R_OK) != 0) {
        plan.failure = "cannot read the input file " + input + ": " + std::strerror(errno);
    }
    return plan;
}

// The checks every export makes: the params, a machine the service knows
// (machine profiles can export too) and the output folder. Exports write
// their file where the request says when the job ends, and do not occupy
// the machine.
struct Export {
    std::string input;
    std::string machine;
    const Json::Value* printer = nullptr;
    JobPlan plan;
};

Export prepareExport(ServiceModel& service, const MethodCall& call) {
    Export e;
    e.input = checkJobParams(call);
    e.machine = text(call.params, kMachineName, call.method);
    e.printer = service.knownPrinter(e.machine);
    if (!e.printer) {
        throw ServiceFault(kServiceError, "UnknownMachineError",
                           "no machine or machine profile named " + e.machine);
    }
    e.plan = planFor(e.input, {"Slicing"});
    e.plan.outputPath = outputPath(call, kOutputFile);
    return e;
}

Json::Value startExport(ServiceModel& service, const MethodCall& call, const std::string& type,
                        Export e) {
    Json::Value result(Json::objectValue);
    result["id"] =
        service.startJob(type, baseName(e.input), nullptr, call.now, std::move(e.plan), e.machine);
    return result;
}

const Json::Value& slicerConfig(const MethodCall& call) {
    return request::object(call.params, kConfig, call.method);
}

}  // namespace

Json::Value print(ServiceModel& service, const MethodCall& call) {
    const std::string input = checkJobParams(call);
    const std::string machine = text(call.params, kMachineName, call.method);
    Json::Value* printer = service.requireAttached(machine);
    if (service.printerHasActiveJob(machine)) {
        throw ServiceFault(kServiceError, "PrintQueuedException",
                           "the machine " + machine + " is busy with another job");
    }
    Json::Value result(Json::objectValue);
    result["id"] = service.startJob("PRINT_JOB", baseName(input), printer, call.now,
                                    planFor(input, {"Printing"}));
    return result;
}

Json::Value printToFile(ServiceModel& service, const MethodCall& call) {
    const std::string type = text(call.params, kFileType, call.method);
    if (type != "x3g" && type != "s3g") {
        invalidParams(call.method, "\"file_type\" must be x3g or s3g");
    }
    Export e = prepareExport(service, call);
    e.plan.outputContent = sampleToolpath(type);
    return startExport(service, call, "PRINT_TO_FILE_JOB", std::move(e));
}

// The G-code of prusa-slicer when it is installed and the input holds
// meshes; a small one of the stand-in's own otherwise.
Json::Value slice(ServiceModel& service, const MethodCall& call) {
    Export e = prepareExport(service, call);
    const SliceSettings settings = SliceSettings::fromRequest(call.params[kSlicerSettings]);
    const std::string source = baseName(e.input);
    std::string note;
    if (!e.plan.failure.empty()) {
        note = "the input cannot be read";
    } else if (service.settings().slicer == "builtin") {
        note = "the stand-in's own toolpath, as its scenario asks";
    } else if (const std::string program = findExternalSlicer(); program.empty()) {
        note = "the stand-in's own toolpath: prusa-slicer is not installed";
    } else {
        std::string whyNot;
        e.plan.slicer = SlicerRun::start(program, e.input, settings,
                                         SlicePlate::fromPrinter(e.printer), call.now, &whyNot);
        note = e.plan.slicer ? "" : "the stand-in's own toolpath: " + whyNot;
        if (e.plan.slicer) {
            e.plan.outputContent =
                "; sliced by brindlex-standin from " + source + " with " + program + "\n";
        }
    }
    if (!e.plan.slicer) e.plan.outputContent = builtinGcode(source, note, settings);
    return startExport(service, call, "SLICE_JOB", std::move(e));
}

Json::Value slicerConfigVersionCheck(ServiceModel&, const MethodCall& call) {
    const Json::Value& config = slicerConfig(call);
    const int version = config["version"].isInt() ? config["version"].asInt() : 0;
    return Json::Value(version < kSlicerConfigVersion    ? 0
                       : version == kSlicerConfigVersion ? 1
                                                         : 2);
}

Json::Value upgradeSlicerConfig(ServiceModel&, const MethodCall& call) {
    Json::Value config = slicerConfig(call);
    if (config["version"].isInt() && config["version"].asInt() > kSlicerConfigVersion) {
        throw ServiceFault(kServiceError, "ConfigTooNewError",
                           "the settings are newer than this slicer");
    }
    config["version"] = kSlicerConfigVersion;
    return config;
}

}  // namespace standin::methods
