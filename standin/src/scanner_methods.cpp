// The scanner, point-cloud and mesh methods of the simulated service. Point
// clouds and meshes live in the service and are only counted here.

#include "file_output.h"
#include "method_handlers.h"
#include "param_keys.h"
#include "request_params.h"
#include "service_model.h"
#include "simulated_scanner.h"
#include "wire.h"

namespace standin::methods {

namespace {

using namespace keys;
using request::integer;
using request::invalidParams;
using request::member;
using request::text;

// A handle of a point cloud or mesh: an integer; the client sends null for
// none, which the service refuses.
int handle(const MethodCall& call, const char* key, const char* errorName, const char* what) {
    const Json::Value& value = member(call.params, key, call.method);
    if (value.isNull()) {
        throw ServiceFault(kServiceError, errorName,
                           call.method + ": \"" + key + "\" names no " + what);
    }
    if (!value.isInt()) {
        invalidParams(call.method, std::string("\"") + key + "\" must be an integer or null");
    }
    return value.asInt();
}

int meshId(const MethodCall& call, const char* key) {
    return handle(call, key, "InvalidMeshIdError", "mesh");
}

int cloudId(const MethodCall& call, const char* key) {
    return handle(call, key, "InvalidPointCloudIdError", "point cloud");
}

bool isPoint(const Json::Value& value) {
    return value.isArray() && value.size() == 3 && value[0].isNumeric() && value[1].isNumeric() &&
           value[2].isNumeric();
}

std::string absolutePath(const MethodCall& call, const char* key) {
    const std::string path = text(call.params, key, call.method);
    if (path.empty() || path[0] != '/') {
        invalidParams(call.method, std::string("\"") + key + "\" must be an absolute path");
    }
    return path;
}

// A file written at once where the request says.
Json::Value writeAt(const MethodCall& call, const std::string& content) {
    request::writeOutput(call.method, absolutePath(call, kOutputPath), content);
    return Json::Value();
}

// The connected scanner the call names.
SimulatedScanner& scannerOf(ServiceModel& service, const MethodCall& call) {
    return service.requireScanner(text(call.params, kMachineName, call.method));
}

// A laser value: 0 none, 1 right, 2 left, 3 both.
int lasers(const MethodCall& call) {
    const int value = integer(call.params, kLaser, call.method);
    if (value < 0 || value > 3) {
        invalidParams(call.method, "the laser must be 0 (none), 1 (right), 2 (left) or 3 (both)");
    }
    return value;
}

Json::Value calibrationJob(ServiceModel& service, const MethodCall& call, const char* type) {
    const std::string machine = text(call.params, kMachineName, call.method);
    JobPlan plan;
    plan.passes = {"Calibrating"};
    Json::Value result(Json::objectValue);
    result["id"] = service.startJob(type, call.method, nullptr, call.now, plan, machine);
    return result;
}

}  // namespace

Json::Value scannerCommand(ServiceModel&, const MethodCall& call) {
    text(call.params, kMachineName, call.method);
    return Json::Value();
}

Json::Value meshCommand(ServiceModel&, const MethodCall& call) {
    meshId(call, kMeshId);
    return Json::Value();
}

Json::Value pointCloudCommand(ServiceModel&, const MethodCall& call) {
    cloudId(call, kPointCloudId);
    return Json::Value();
}

Json::Value meshCopy(ServiceModel&, const MethodCall& call) {
    meshId(call, kMeshId);
    meshId(call, kDestinationMeshId);
    return Json::Value();
}

Json::Value meshCutPlane(ServiceModel&, const MethodCall& call) {
    meshId(call, kMeshId);
    const Json::Value& plane = member(call.params, kPlane, call.method);
    if (!plane.isObject() || !isPoint(plane["point"]) || !isPoint(plane["normal"])) {
        invalidParams(call.method,
                      "\"plane\" must be {\"point\": [x, y, z], \"normal\": [x, y, z]}");
    }
    return Json::Value();
}

Json::Value meshReconstructPointCloud(ServiceModel&, const MethodCall& call) {
    meshId(call, kMeshId);
    cloudId(call, kPointCloudId);
    return Json::Value();
}

Json::Value pointCloudLoadFromId(ServiceModel&, const MethodCall& call) {
    cloudId(call, kPointCloudId);
    cloudId(call, kDestinationPointCloudId);
    return Json::Value();
}

Json::Value meshCreate(ServiceModel& service, const MethodCall&) {
    return Json::Value(service.newMeshId());
}

Json::Value pointCloudCreate(ServiceModel& service, const MethodCall&) {
    return Json::Value(service.newPointCloudId());
}

Json::Value captureImage(ServiceModel& service, const MethodCall& call) {
    SimulatedScanner& scanner = scannerOf(service, call);
    int laser = 0;
    double exposure = 0;  // automatic
    if (call.method == "captureimage") {
        exposure = request::number(call.params, kExposure, call.method);
        if (!(exposure >= 0 && exposure <= 1)) {
            invalidParams(call.method, "the exposure must lie between 0 and 1");
        }
        laser = lasers(call);
    }
    const std::string path = absolutePath(call, kOutputPath);
    request::writeOutput(call.method, path, scanner.captureImage(laser, float(exposure)));
    return Json::Value();
}

Json::Value saveCalibration(ServiceModel&, const MethodCall& call) {
    text(call.params, kMachineName, call.method);
    return writeAt(call, "{\"calibration\": \"brindlex-standin\"}\n");
}

Json::Value meshSave(ServiceModel&, const MethodCall& call) {
    meshId(call, kMeshId);
    return writeAt(call, sampleStl());
}

Json::Value pointCloudSave(ServiceModel&, const MethodCall& call) {
    cloudId(call, kPointCloudId);
    return writeAt(call, samplePointCloud());
}

Json::Value cameraDevicePath(ServiceModel& service, const MethodCall& call) {
    return Json::Value(scannerOf(service, call).cameraDevicePath());
}

Json::Value loadScannerName(ServiceModel& service, const MethodCall& call) {
    return Json::Value(scannerOf(service, call).name());
}

Json::Value saveScannerName(ServiceModel& service, const MethodCall& call) {
    scannerOf(service, call).setName(text(call.params, kName, call.method));
    return Json::Value();
}

Json::Value scannerVersion(ServiceModel& service, const MethodCall& call) {
    return scannerOf(service, call).firmwareVersion();
}

Json::Value setEnabledLasers(ServiceModel& service, const MethodCall& call) {
    SimulatedScanner& scanner = scannerOf(service, call);
    scanner.setLasers(lasers(call));
    return Json::Value();
}

Json::Value readUserCalibration(ServiceModel& service, const MethodCall& call) {
    if (!scannerOf(service, call).userCalibrationStored()) {
        throw ServiceFault(kServiceError, "NoUserCalibrationError",
                           "the scanner holds no user calibration");
    }
    return Json::Value();
}

Json::Value writeUserCalibration(ServiceModel& service, const MethodCall& call) {
    scannerOf(service, call).setUserCalibrationStored(true);
    return Json::Value();
}

Json::Value invalidateUserCalibration(ServiceModel& service, const MethodCall& call) {
    scannerOf(service, call).setUserCalibrationStored(false);
    return Json::Value();
}

Json::Value connectToPort(ServiceModel& service, const MethodCall& call) {
    return service.connectPort(text(call.params, kPortName, call.method));
}

Json::Value scan(ServiceModel& service, const MethodCall& call) {
    const std::string machine = text(call.params, kMachineName, call.method);
    cloudId(call, kPointCloudId);
    JobPlan plan;
    plan.withPoints = true;
    switch (integer(call.params, kLaser, call.method)) {
        case 1:
            plan.passes = {"right_scan"};
            break;
        case 2:
            plan.passes = {"left_scan"};
            break;
        case 3:
            plan.passes = {"right_scan", "left_scan"};
            break;
        default:
            invalidParams(call.method, "the laser must be 1 (right), 2 (left) or 3 (both)");
    }
    Json::Value result(Json::objectValue);
    result["id"] = service.startJob("SCAN_JOB", "scan", nullptr, call.now, plan, machine);
    return result;
}

Json::Value createCalibrateCameraJob(ServiceModel& service, const MethodCall& call) {
    return calibrationJob(service, call, "CAMERA_CALIBRATION_JOB");
}

Json::Value createCalibrateTurntableJob(ServiceModel& service, const MethodCall& call) {
    return calibrationJob(service, call, "TURNTABLE_CALIBRATION_JOB");
}

}  // namespace standin::methods
