// The scanner methods of the simulated service.

#include "file_output.h"
#include "method_handlers.h"
#include "param_keys.h"
#include "request_params.h"
#include "service_model.h"
#include "simulated_scanner.h"
#include "wire.h"

#include <simscanner/png.h>

#include <standin_geometry/cloud_edits.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>

namespace standin::methods {

namespace {

using namespace keys;
using request::absolutePath;
using request::integer;
using request::invalidParams;
using request::member;
using request::number;
using request::text;

// A file written at once where the request says.
Json::Value writeAt(const MethodCall& call, const std::string& content) {
    // The return value is a JSON null, as for the other methods that have nothing to report.
    request::writeOutput(call.method, absolutePath(call.params, kOutputPath, call.method), content);
    return Json::Value();
}

// The connected scanner the call names.
SimulatedScanner& scannerOf(ServiceModel& service, const MethodCall& call) {
    return service.requireScanner(text(call.params, kMachineName, call.method));
}

// A laser value: 0 none, 1 right, 2 left, 3 both.
int lasers(const MethodCall& call) {
    // The values double as a bit set of the right (1) and left (2) laser, which takeLasers tests
    // bit by bit.
    const int value = integer(call.params, kLaser, call.method);
    if (value < 0 || value > 3) {
        invalidParams(call.method, "the laser must be 0 (none), 1 (right), 2 (left) or 3 (both)");
    }
    return value;
}

// Each path of the list names a PNG picture of the scanner's camera.
void checkImages(const MethodCall& call, const char* key, const SimulatedScanner& scanner) {
    const Json::Value& paths = request::texts(call.params, key, call.method);
    // texts lets an empty list pass, and the loop below would then accept it without a word.
    if (paths.empty()) {
        invalidParams(call.method, std::string("\"") + key + "\" names no image");
    }
    const simscanner::Camera& camera = scanner.scene().camera;
    for (const Json::Value& path : paths) {
        const std::string file = path.asString();
        struct stat info {};
        // Tested before the PNG is read, so that a missing file or a folder is reported as
        // InputFileNotFoundError and not as a bad image.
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
        // The size must match exactly: for a 1280x960 camera, a 960x1280 picture is refused.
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
    // Only the name is kept, because the scanner may be gone by the time a step runs; each step
    // looks it up again.
    const std::string machine = scannerOf(service, call).machineName();
    const int archive = integer(call.params, kArchiveImages, call.method);
    if (archive != 0 && archive != 1) {
        invalidParams(call.method, "\"archive_images\" must be 0 or 1");
    }
    // The key must be there and hold a string even when nothing is archived; only then may the
    // text be empty or relative.
    const std::string folder = text(call.params, kArchivePath, call.method);
    if (archive == 1) {
        if (folder.empty() || folder[0] != '/') {
            invalidParams(call.method, "\"archive_path\" must be an absolute path");
        }
        struct stat info {};
        // The folder is checked before the job starts, so the caller learns of a missing one from
        // this call and not from a job that fails later.
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            throw ServiceFault(kServiceError, "OutputFolderMissingError",
                               call.method + ": no folder " + folder);
        }
    }
    JobPlan plan;
    plan.passes = {"Calibrating"};
    // The picture counter is shared because the step function cannot change what it captures by
    // value, and copies of it must go on with the same count.
    auto images = std::make_shared<int>(0);
    // The step function keeps this pointer, so the service has to outlive the job.
    ServiceModel* model = &service;
    const std::string name = prefix;
    plan.onStep = [model, machine, archive, folder, name, turns, take, images](int progress) {
        SimulatedScanner* scanner = model->findScanner(machine);
        if (!scanner) {
            throw std::runtime_error("the scanner was unplugged");
        }
        if (turns) {
            // One percent is 3.6 degrees, so progress 25 puts the table at 90. At 100 it is set to
            // 0 and not to 360, the same position. The turn comes before the picture, which is
            // therefore taken at this step's angle.
            scanner->setTurntableAngle(progress >= 100 ? 0.0f : 3.6f * float(progress));
        }
        if (archive == 1) {
            writeFileAtomically(folder + "/" + name + std::to_string((*images)++) + ".png",
                                scanner->captureImage(simscanner::kNoLaser, 0));
        }
        // The calibration changes only at the last step, so a job that ends earlier leaves it as
        // it was. take picks the part that is replaced, and the others stay.
        if (progress >= 100) {
            (scanner->calibration().*take)(scanner->measuredCalibration());
        }
    };
    Json::Value result(Json::objectValue);
    result["id"] = service.startJob(type, call.method, nullptr, call.now, plan, machine);
    return result;
}

}  // namespace

Json::Value captureImage(ServiceModel& service, const MethodCall& call) {
    SimulatedScanner& scanner = scannerOf(service, call);
    int laser = 0;
    double exposure = 0;  // automatic
    // Any other method routed here reads neither exposure nor laser and takes its picture with the
    // lasers off and automatic exposure.
    if (call.method == "captureimage") {
        exposure = request::number(call.params, kExposure, call.method);
        // Written as a negated range test so that NaN, for which every comparison is false, is
        // refused too.
        if (!(exposure >= 0 && exposure <= 1)) {
            invalidParams(call.method, "the exposure must lie between 0 and 1");
        }
        laser = lasers(call);
    }
    // The path is checked before the picture is taken, so a bad request costs no capture.
    const std::string path = absolutePath(call.params, kOutputPath, call.method);
    request::writeOutput(call.method, path, scanner.captureImage(laser, float(exposure)));
    return Json::Value();
}

Json::Value saveCalibration(ServiceModel& service, const MethodCall& call) {
    SimulatedScanner& scanner = scannerOf(service, call);
    return writeAt(call, scanner.calibration().toYaml(scanner.machineName()));
}

Json::Value loadCalibration(ServiceModel& service, const MethodCall& call) {
    SimulatedScanner& scanner = scannerOf(service, call);
    const std::string path = absolutePath(call.params, kInputPath, call.method);
    std::ifstream in(path, std::ios::binary);
    struct stat info {};
    // An ifstream can open a folder on Linux, so a successful open is not enough; stat makes sure
    // that it is a regular file.
    if (!in || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw ServiceFault(kServiceError, "InputFileNotFoundError",
                           call.method + ": no file " + path);
    }
    // A calibration is a page of text; anything much larger is none.
    constexpr std::size_t kMaxBytes = 64 * 1024;
    // One byte more than allowed is asked for, which tells a full-sized file from a larger one
    // without reading the rest: 65536 bytes pass, and 65537 are too large.
    std::string content(kMaxBytes + 1, '\0');
    in.read(content.data(), std::streamsize(content.size()));
    // A shorter file ends the read early; gcount tells how much arrived, and the zero bytes after
    // it are cut off.
    content.resize(std::size_t(in.gcount()));
    try {
        // Thrown inside the try so that it takes the same way out as a parse failure and gets the
        // path put in front.
        if (content.size() > kMaxBytes) {
            throw std::invalid_argument("not a Velmarine calibration file: too large");
        }
        // fromYaml either returns a whole calibration or throws before the assignment, so a bad
        // file leaves the scanner's calibration untouched.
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
    // Only the size, matrix and distortion are replaced; the turntable and laser parts keep what
    // was loaded or measured before.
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
    // 0 is valid for lasers in general, but here it would replace no plane and still report
    // success.
    if (laser == simscanner::kNoLaser) {
        invalidParams(call.method, "the laser must be 1 (right), 2 (left) or 3 (both)");
    }
    // Both lists are checked before anything is changed, so one bad picture leaves both planes as
    // they were.
    checkImages(call, kBackgroundPaths, scanner);
    checkImages(call, kLaserPaths, scanner);
    scanner.calibration().takeLasers(scanner.measuredCalibration(), laser);
    return Json::Value();
}

Json::Value cameraDevicePath(ServiceModel& service, const MethodCall& call) {
    return Json::Value(scannerOf(service, call).cameraDevicePath());
}

Json::Value loadScannerName(ServiceModel& service, const MethodCall& call) {
    return Json::Value(scannerOf(service, call).name());
}

Json::Value saveScannerName(ServiceModel& service, const MethodCall& call) {
    // The scanner is looked up before the name is read, so a call with both wrong is refused for
    // the scanner.
    scannerOf(service, call).setName(text(call.params, kName, call.method));
    return Json::Value();
}

Json::Value scannerVersion(ServiceModel& service, const MethodCall& call) {
    return scannerOf(service, call).firmwareVersion();
}

Json::Value setEnabledLasers(ServiceModel& service, const MethodCall& call) {
    SimulatedScanner& scanner = scannerOf(service, call);
    // The value replaces the whole selection: 1 leaves only the right laser on, and 0 turns both
    // off.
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
    // Every param is read before the scanner and the cloud are looked up.
    const std::string machine = text(call.params, kMachineName, call.method);
    // A null handle is refused here as InvalidPointCloudIdError; whether the cloud exists is
    // looked up further down.
    const int cloud = request::pointCloudId(call.params, kPointCloudId, call.method);
    // A turn in more steps than this is no scan anyone waits for.
    constexpr int kMaxSteps = 100000;
    const int steps = integer(call.params, kStepsPerRotation, call.method);
    if (steps < 1 || steps > kMaxSteps) {
        invalidParams(call.method,
                      "\"steps_per_rotation\" must be 1 to " + std::to_string(kMaxSteps));
    }
    // Not read through lasers, which would let 0 pass; a scan without a laser would have no pass
    // to run.
    const int laser = integer(call.params, kLaser, call.method);
    if (laser < 1 || laser > 3) {
        invalidParams(call.method, "the laser must be 1 (right), 2 (left) or 3 (both)");
    }
    const float top = float(number(call.params, kBoundingCylinderTop, call.method));
    const float bottom = float(number(call.params, kBoundingCylinderBottom, call.method));
    const float radius = float(number(call.params, kBoundingCylinderRadius, call.method));
    // What a real scanner's image processing takes; the simulated camera
    // sees every lit point.
    number(call.params, kExposure, call.method);
    // These values are dropped. The calls stay for their checks, so that a missing key or a wrong
    // type is still refused.
    integer(call.params, kIntensityThreshold, call.method);
    integer(call.params, kLaserlinePeak, call.method);
    integer(call.params, kArchiveImages, call.method);
    integer(call.params, kArchivePointClouds, call.method);
    text(call.params, kArchivePath, call.method);
    // The result is not kept: the call is here to refuse a scanner that is not connected before
    // the cloud is emptied.
    service.requireScanner(machine);
    geometry::PointCloud& target = service.objects().pointCloud(cloud, call.method);

    // One pass per laser, the right one first; with both lasers the left
    // pass fills side 1 of the cloud.
    JobPlan plan;
    // Runs parallel to plan.passes, since the points function indexes it by pass number. Both
    // lists have to be filled in the same order.
    std::vector<simscanner::Lasers> passLasers;
    if (laser & simscanner::kRightLaser) {
        // assign and clear replace whatever passes a new JobPlan starts with. For laser 2 the list
        // is just "left_scan", so the left laser is pass 0.
        plan.passes.assign(1, "right_scan");
        passLasers.push_back(simscanner::kRightLaser);
    } else {
        plan.passes.clear();
    }
    if (laser & simscanner::kLeftLaser) {
        plan.passes.push_back("left_scan");
        passLasers.push_back(simscanner::kLeftLaser);
    }
    // Emptied only after all the checks above, so a request they refuse leaves the old points in
    // place, and an accepted one starts from nothing.
    target = geometry::PointCloud();

    ServiceModel* model = &service;
    // One buffer serves all steps and spares an allocation for each. It is shared because the
    // function below cannot change what it captures by value.
    auto measured = std::make_shared<std::vector<simscanner::ScanPoint>>();
    // Called for one stretch of one pass, from and to being percentages. It adds the stretch's
    // points to the cloud and returns just those for the report. Scanner and cloud are looked up
    // by name and number on each call, as either may have gone since the last one.
    plan.points = [model, machine, cloud, steps, passLasers, top, bottom, radius, measured](
                      std::size_t pass, int from, int to) {
        SimulatedScanner* scanner = model->findScanner(machine);
        if (!scanner) {
            throw std::runtime_error("the scanner was unplugged");
        }
        geometry::PointCloud* points = model->objects().findPointCloud(cloud);
        if (!points) {
            throw std::runtime_error("the point cloud " + std::to_string(cloud) + " was destroyed");
        }
        // The side follows the pass and not the laser: a scan with the left laser alone is pass 0
        // and fills side 0.
        geometry::PointSet& side = points->sides[pass == 1 ? 1 : 0];
        // Where this call's points begin. A count stays right while push_back grows the side.
        const std::size_t had = side.size();
        const simscanner::LaserScan& laserScan = scanner->laserScan();
        // Percentages become steps, rounded down. With 250 steps, 1 to 2 percent gives first 2 and
        // last 5, so steps 2, 3 and 4. The next stretch starts at 5, so no step is lost or done
        // twice. With fewer than 100 steps some stretches hold none.
        const std::int64_t first = std::int64_t(from) * steps / 100;
        const std::int64_t last = std::int64_t(to) * steps / 100;
        for (std::int64_t step = first; step < last; ++step) {
            const float degrees = float(360.0 * double(step) / double(steps));
            measured->clear();
            // The third argument numbers the captures on across the passes: with 250 steps, step 0
            // of the second pass is 250.
            laserScan.capture(degrees, passLasers[pass], std::uint64_t(pass) * steps + step,
                              *measured);
            for (const simscanner::ScanPoint& p : *measured) {
                const geometry::CloudPoint point{p.position.x, p.position.y, p.position.z,
                                                 p.normal.x,   p.normal.y,   p.normal.z};
                // Points outside the bounding cylinder are no part of the object.
                if (geometry::insideCylinder(point, top, bottom, radius)) {
                    side.push_back(point);
                }
            }
        }
        // The live view follows the turntable; it stands still again at the end.
        const bool end = to >= 100 && pass + 1 >= passLasers.size();
        // Shows the last step done: with 250 steps and last at 5, step 4 stands at 5.76 degrees.
        // While last is 0 no step has been done, and last - 1 would give a negative angle.
        scanner->setTurntableAngle(end || last == 0 ? 0.0f
                                                    : float(360.0 * double(last - 1) / steps));
        Json::Value report(Json::arrayValue);
        // Sized for the new points only, so the report does not repeat earlier ones; it is an
        // empty array when no point was added.
        report.resize(Json::ArrayIndex(side.size() - had));
        Json::ArrayIndex i = 0;
        for (auto p = side.begin() + std::ptrdiff_t(had); p != side.end(); ++p) {
            Json::Value& point = report[i++];
            // Each point is a flat list of six numbers, the position followed by the normal.
            point.resize(6);
            point[0] = p->x;
            point[1] = p->y;
            point[2] = p->z;
            point[3] = p->nx;
            point[4] = p->ny;
            point[5] = p->nz;
        }
        return report;
    };
    Json::Value result(Json::objectValue);
    // The scan goes on in the job after this call has returned; the caller gets only the job's id.
    result["id"] = service.startJob("SCAN_JOB", "scan", nullptr, call.now, plan, machine);
    return result;
}

Json::Value createCalibrateCameraJob(ServiceModel& service, const MethodCall& call) {
    // The table stands still in this job, so turns is false and the step function leaves its angle
    // alone.
    return calibrationJob(service, call, "CAMERA_CALIBRATION_JOB", "camera_", false,
                          &ScannerCalibration::takeCamera);
}

Json::Value createCalibrateTurntableJob(ServiceModel& service, const MethodCall& call) {
    // Here the table makes its full turn, and only the turntable's origin and axis are taken over
    // at the end.
    return calibrationJob(service, call, "TURNTABLE_CALIBRATION_JOB", "turntable_", true,
                          &ScannerCalibration::takeTurntable);
}

}  // namespace standin::methods
