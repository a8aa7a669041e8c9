// The scanner, point-cloud and mesh methods of the simulated service. Point
// clouds and meshes live in the service and are only counted here.

#include "file_output.h"
#include "param_keys.h"
#include "request_params.h"
#include "service_model.h"
#include "wire.h"

namespace standin {

namespace {

using request::integer;
using request::invalidParams;
using request::member;
using request::text;
using request::writeOutput;

// A handle of a point cloud or mesh: an integer; the client sends null for
// none, which the service refuses.
int handle(const Json::Value& params, const char* key, const std::string& method,
           const char* errorName) {
    const Json::Value& value = member(params, key, method);
    if (value.isNull()) {
        throw ServiceFault(
            kServiceError, errorName,
            method + ": \"" + key + "\" names no " +
                (std::string(errorName).find("Mesh") != std::string::npos ? "mesh"
                                                                          : "point cloud"));
    }
    if (!value.isInt()) {
        invalidParams(method, std::string("\"") + key + "\" must be an integer or null");
    }
    return value.asInt();
}

int meshId(const Json::Value& params, const char* key, const std::string& method) {
    return handle(params, key, method, "InvalidMeshIdError");
}

int cloudId(const Json::Value& params, const char* key, const std::string& method) {
    return handle(params, key, method, "InvalidPointCloudIdError");
}

bool isPoint(const Json::Value& value) {
    return value.isArray() && value.size() == 3 && value[0].isNumeric() && value[1].isNumeric() &&
           value[2].isNumeric();
}

std::string absolutePath(const Json::Value& params, const char* key, const std::string& method) {
    const std::string path = text(params, key, method);
    if (path.empty() || path[0] != '/') {
        invalidParams(method, std::string("\"") + key + "\" must be an absolute path");
    }
    return path;
}

}  // namespace

void ServiceModel::addScannerMethods() {
    using namespace keys;
    // Methods whose success is all the caller reads, with the one argument
    // each is checked for.
    for (const char* method :
         {"calibratecamera", "calibratelaser", "calibrateturntable",
          "velmarine_invalidate_user_calibration", "loadcalibration",
          "read_user_calibration_from_eeprom", "write_user_calibration_to_eeprom",
          "velmarine_set_enabled_lasers"}) {
        methods_[method] = [method](const Json::Value& p, Clock::time_point) {
            text(p, kMachineName, method);
            return Json::Value();
        };
    }
    for (const char* method : {"mesh_load", "mesh_place_on_platform", "mesh_destroy"}) {
        methods_[method] = [method](const Json::Value& p, Clock::time_point) {
            meshId(p, kMeshId, method);
            return Json::Value();
        };
    }
    methods_["mesh_copy"] = [](const Json::Value& p, Clock::time_point) {
        meshId(p, kMeshId, "mesh_copy");
        meshId(p, kDestinationMeshId, "mesh_copy");
        return Json::Value();
    };
    methods_["mesh_cut_plane"] = [](const Json::Value& p, Clock::time_point) {
        meshId(p, kMeshId, "mesh_cut_plane");
        const Json::Value& plane = member(p, kPlane, "mesh_cut_plane");
        if (!plane.isObject() || !isPoint(plane["point"]) || !isPoint(plane["normal"])) {
            invalidParams("mesh_cut_plane",
                          "\"plane\" must be {\"point\": [x, y, z], \"normal\": [x, y, z]}");
        }
        return Json::Value();
    };
    for (const char* method :
         {"point_cloud_coarse_alignment", "point_cloud_crop", "point_cloud_destroy",
          "point_cloud_fine_alignment", "point_cloud_process"}) {
        methods_[method] = [method](const Json::Value& p, Clock::time_point) {
            cloudId(p, kPointCloudId, method);
            return Json::Value();
        };
    }
    methods_["point_cloud_load_from_id"] = [](const Json::Value& p, Clock::time_point) {
        cloudId(p, kPointCloudId, "point_cloud_load_from_id");
        cloudId(p, kDestinationPointCloudId, "point_cloud_load_from_id");
        return Json::Value();
    };
    methods_["mesh_reconstruct_point_cloud"] = [](const Json::Value& p, Clock::time_point) {
        meshId(p, kMeshId, "mesh_reconstruct_point_cloud");
        cloudId(p, kPointCloudId, "mesh_reconstruct_point_cloud");
        return Json::Value();
    };

    // New handles.
    methods_["mesh_create"] = [this](const Json::Value&, Clock::time_point) {
        return Json::Value(nextMeshId_++);
    };
    methods_["point_cloud_create"] = [this](const Json::Value&, Clock::time_point) {
        return Json::Value(nextPointCloudId_++);
    };

    // Files written at once where the request says.
    methods_["captureimage"] = [](const Json::Value& p, Clock::time_point) {
        text(p, kMachineName, "captureimage");
        writeOutput("captureimage", absolutePath(p, kOutputPath, "captureimage"), samplePng());
        return Json::Value();
    };
    methods_["capture_image_auto_exposure"] = [](const Json::Value& p, Clock::time_point) {
        const char* method = "capture_image_auto_exposure";
        text(p, kMachineName, method);
        writeOutput(method, absolutePath(p, kOutputPath, method), samplePng());
        return Json::Value();
    };
    methods_["savecalibration"] = [](const Json::Value& p, Clock::time_point) {
        text(p, kMachineName, "savecalibration");
        writeOutput("savecalibration", absolutePath(p, kOutputPath, "savecalibration"),
                    "{\"calibration\": \"brindlex-standin\"}\n");
        return Json::Value();
    };
    methods_["mesh_save"] = [](const Json::Value& p, Clock::time_point) {
        meshId(p, kMeshId, "mesh_save");
        writeOutput("mesh_save", absolutePath(p, kOutputPath, "mesh_save"), sampleStl());
        return Json::Value();
    };
    methods_["point_cloud_save"] = [](const Json::Value& p, Clock::time_point) {
        cloudId(p, kPointCloudId, "point_cloud_save");
        writeOutput("point_cloud_save", absolutePath(p, kOutputPath, "point_cloud_save"),
                    samplePointCloud());
        return Json::Value();
    };

    // The scanner's identity.
    methods_["velmarine_camera_device_path"] = [](const Json::Value& p, Clock::time_point) {
        return Json::Value("/dev/video-standin-" +
                           text(p, kMachineName, "velmarine_camera_device_path"));
    };
    methods_["velmarine_load_name"] = [this](const Json::Value& p, Clock::time_point) {
        const std::string machine = text(p, kMachineName, "velmarine_load_name");
        const auto it = scannerNames_.find(machine);
        return Json::Value(it == scannerNames_.end() ? std::string("Velmarine") : it->second);
    };
    methods_["velmarine_save_name"] = [this](const Json::Value& p, Clock::time_point) {
        const std::string machine = text(p, kMachineName, "velmarine_save_name");
        scannerNames_[machine] = text(p, kName, "velmarine_save_name");
        return Json::Value();
    };
    methods_["get_velmarine_version"] = [](const Json::Value& p, Clock::time_point) {
        text(p, kMachineName, "get_velmarine_version");
        Json::Value version(Json::arrayValue);
        version.append(1);
        version.append(5);
        version.append(0);
        return version;
    };
    methods_["connect_to_port"] = [this](const Json::Value& p, Clock::time_point) {
        Json::Value params(Json::objectValue);
        params["port_name"] = text(p, kPortName, "connect_to_port");
        return connect(params);
    };

    // Jobs.
    methods_["scan"] = [this](const Json::Value& p, Clock::time_point now) {
        const std::string machine = text(p, kMachineName, "scan");
        cloudId(p, kPointCloudId, "scan");
        const int laser = integer(p, kLaser, "scan");
        JobPlan plan;
        plan.withPoints = true;
        switch (laser) {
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
                invalidParams("scan", "the laser must be 1 (right), 2 (left) or 3 (both)");
        }
        Json::Value result(Json::objectValue);
        result["id"] = startJob("SCAN_JOB", "scan", nullptr, now, plan, machine);
        return result;
    };
    const auto calibrationJob = [this](const char* method, const char* type) {
        methods_[method] = [this, method, type](const Json::Value& p, Clock::time_point now) {
            const std::string machine = text(p, kMachineName, method);
            JobPlan plan;
            plan.passes = {"Calibrating"};
            Json::Value result(Json::objectValue);
            result["id"] = startJob(type, method, nullptr, now, plan, machine);
            return result;
        };
    };
    calibrationJob("create_calibrate_camera_job", "CAMERA_CALIBRATION_JOB");
    calibrationJob("create_calibrate_turntable_job", "TURNTABLE_CALIBRATION_JOB");
}

}  // namespace standin
