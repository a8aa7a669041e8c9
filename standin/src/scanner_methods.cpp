// The scanner, point-cloud and mesh methods of the simulated service. Point
// clouds and meshes live in the service and are only counted here.

#include "file_output.h"
#include "method_handlers.h"
#include "param_keys.h"
#include "request_params.h"
#include "service_model.h"
#include "simulated_scanner.h"
#include "wire.h"

#include <simscanner/png.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>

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

// Each path of the list names a PNG picture of the scanner's camera.
void checkImages(const MethodCall& call, const char* key, const SimulatedScanner& scanner) {
    const Json::Value& paths = request::texts(call.params, key, call.method);
    if (paths.empty()) {
        invalidParams(call.method, std::string("\"") + key + "\" names no image");
    }
    const simscanner::Camera& camera = scanner.scene().camera;
    for (const Json::Value& path : paths) {
        const std::string file = path.asString();
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            throw ServiceFault(kServiceError, "InputFileNotFoundError",
                               call.method + ": no image " + file);
        }
        int width = 0;
        int height = 0;
        try {
            simscanner::readPngSize(file, width, height);
        } catch (const std::runtime_error& e) {
            throw ServiceFault(kServiceError, "InvalidImageError", call.method + ": " + e.what());
        }
        if (width != camera.width || height != camera.height) {
            throw ServiceFault(kServiceError, "InvalidImageError",
                               call.method + ": " + file + " is " + std::to_string(width) + "x" +
                                   std::to_string(height) + ", not a picture of the camera (" +
                                   std::to_string(camera.width) + "x" +
                                   std::to_string(camera.height) + ")");
        }
    }
}

// A job of the scanner that steps on as the stand-in's jobs do. At each step
// the turntable turns on when `turns` (a full turn in all), and with
// archive_images 1 the camera's picture is written into archive_path as
// <prefix><n>.png (n from 0). At its end the service takes up what `take`
// gives the calibration.
Json::Value calibrationJob(ServiceModel& service, const MethodCall& call, const char* type,
                           const char* prefix, bool turns,
                           void (ScannerCalibration::*take)(const ScannerCalibration&)) {
    const std::string machine = scannerOf(service, call).machineName();
    const int archive = integer(call.params, kArchiveImages, call.method);
    if (archive != 0 && archive != 1) {
        invalidParams(call.method, "\"archive_images\" must be 0 or 1");
    }
    const std::string folder = text(call.params, kArchivePath, call.method);
    if (archive == 1) {
        if (folder.empty() || folder[0] != '/') {
            invalidParams(call.method, "\"archive_path\" must be an absolute path");
        }
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            throw ServiceFault(kServiceError, "OutputFolderMissingError",
                               call.method + ": no folder " + folder);
        }
    }
    JobPlan plan;
    plan.passes = {"Calibrating"};
    auto images = std::make_shared<int>(0);
    ServiceModel* model = &service;
    const std::string name = prefix;
    plan.onStep = [model, machine, archive, folder, name, turns, take, images](int progress) {
        SimulatedScanner* scanner = model->findScanner(machine);
        if (!scanner) {
            throw std::runtime_error("the scanner was unplugged");
        }
        if (turns) {
            scanner->setTurntableAngle(progress >= 100 ? 0.0f : 3.6f * float(progress));
        }
        if (archive == 1) {
            writeFileAtomically(folder + "/" + name + std::to_string((*images)++) + ".png",
                                scanner->captureImage(simscanner::kNoLaser, 0));
        }
        if (progress >= 100) {
            (scanner->calibration().*take)(scanner->measuredCalibration());
        }
    };
    Json::Value result(Json::objectValue);
    result["id"] = service.startJob(type, call.method, nullptr, call.now, plan, machine);
    return result;
}

}  // namespace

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

Json::Value saveCalibration(ServiceModel& service, const MethodCall& call) {
    SimulatedScanner& scanner = scannerOf(service, call);
    return writeAt(call, scanner.calibration().toYaml(scanner.machineName()));
}

Json::Value loadCalibration(ServiceModel& service, const MethodCall& call) {
    SimulatedScanner& scanner = scannerOf(service, call);
    const std::string path = absolutePath(call, kInputPath);
    std::ifstream in(path, std::ios::binary);
    struct stat info {};
    if (!in || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw ServiceFault(kServiceError, "InputFileNotFoundError",
                           call.method + ": no file " + path);
    }
    // A calibration is a page of text; anything much larger is none.
    constexpr std::size_t kMaxBytes = 64 * 1024;
    std::string content(kMaxBytes + 1, '\0');
    in.read(content.data(), std::streamsize(content.size()));
    content.resize(std::size_t(in.gcount()));
    try {
        if (content.size() > kMaxBytes) {
            throw std::invalid_argument("not a Velmarine calibration file: too large");
        }
        scanner.calibration() = ScannerCalibration::fromYaml(content);
    } catch (const std::invalid_argument& e) {
        throw ServiceFault(kServiceError, "InvalidCalibrationFileError",
                           call.method + ": " + path + " is " + e.what());
    }
    return Json::Value();
}

Json::Value calibrateCamera(ServiceModel& service, const MethodCall& call) {
    SimulatedScanner& scanner = scannerOf(service, call);
    checkImages(call, kInputPaths, scanner);
    scanner.calibration().takeCamera(scanner.measuredCalibration());
    return Json::Value();
}

Json::Value calibrateTurntable(ServiceModel& service, const MethodCall& call) {
    SimulatedScanner& scanner = scannerOf(service, call);
    checkImages(call, kInputPaths, scanner);
    scanner.calibration().takeTurntable(scanner.measuredCalibration());
    return Json::Value();
}

Json::Value calibrateLaser(ServiceModel& service, const MethodCall& call) {
    SimulatedScanner& scanner = scannerOf(service, call);
    const int laser = lasers(call);
    if (laser == simscanner::kNoLaser) {
        invalidParams(call.method, "the laser must be 1 (right), 2 (left) or 3 (both)");
    }
    checkImages(call, kBackgroundPaths, scanner);
    checkImages(call, kLaserPaths, scanner);
    scanner.calibration().takeLasers(scanner.measuredCalibration(), laser);
    return Json::Value();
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
    if (!scannerOf(service, call).readStoredCalibration()) {
        throw ServiceFault(kServiceError, "NoUserCalibrationError",
                           "the scanner holds no user calibration");
    }
    return Json::Value();
}

Json::Value writeUserCalibration(ServiceModel& service, const MethodCall& call) {
    scannerOf(service, call).storeCalibration();
    return Json::Value();
}

Json::Value invalidateUserCalibration(ServiceModel& service, const MethodCall& call) {
    scannerOf(service, call).dropStoredCalibration();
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
    return calibrationJob(service, call, "CAMERA_CALIBRATION_JOB", "camera_", false,
                          &ScannerCalibration::takeCamera);
}

Json::Value createCalibrateTurntableJob(ServiceModel& service, const MethodCall& call) {
    return calibrationJob(service, call, "TURNTABLE_CALIBRATION_JOB", "turntable_", true,
                          &ScannerCalibration::takeTurntable);
}

}  // namespace standin::methods
