#include "method_catalogue.h"

#include <brindlex/method_params.h>

#include <algorithm>
#include <map>

namespace standin {

namespace {

// What each method answers.
const std::map<std::string, std::string>& results() {
    static const std::map<std::string, std::string> all = {
        {"hello", "{\"service\", \"version\"}"},
        {"getports", "array of port objects"},
        {"getprinters", "array of printer objects"},
        {"getjobs", "array of job objects"},
        {"connect", "the printer object now attached"},
        {"print", "{\"id\"}: a PRINT_JOB"},
        {"canceljob", "null"},
        {"home", "null"},
        {"quor_calibration", "null"},
        {"jog", "{\"id\"}: a JOG_JOB"},
        {"set_toolhead_temperature", "null; \"printerchanged\" with the new target"},
        {"disconnect", "null; \"printerremoved\""},
        {"read_eeprom", "{\"eeprom_map\": {...}}"},
        {"write_eeprom", "null (params eeprom_map: the inner map object)"},
        {"reset_eeprom_completely", "null"},
        {"getuploadablemachines", "array of the machines' \"machineNames\""},
        {"getmachineversions", "array of [version text, description], ascending"},
        {"downloadfirmware", "path of the firmware file written"},
        {"uploadfirmware", "null"},
        {"print_to_file", "{\"id\"}: a PRINT_TO_FILE_JOB; the file is written when it ends"},
        {"slice", "{\"id\"}: a SLICE_JOB; the gcode is written when it ends"},
        {"tessaloom_config_version_check", "0 needs upgrade, 1 current, 2 too new"},
        {"upgrade_tessaloom_config", "the upgraded settings document"},
        {"scan", "{\"id\"}: a SCAN_JOB whose progress carries points"},
        {"create_calibrate_camera_job", "{\"id\"}: a CAMERA_CALIBRATION_JOB"},
        {"create_calibrate_turntable_job", "{\"id\"}: a TURNTABLE_CALIBRATION_JOB"},
        {"point_cloud_create", "a new point-cloud id"},
        {"mesh_create", "a new mesh id"},
        {"connect_to_port", "the printer object ({\"name\"})"},
        {"velmarine_camera_device_path", "a device path"},
        {"velmarine_load_name", "the scanner's name"},
        {"get_velmarine_version", "[major, minor, patch]"},
        {"captureimage", "null; a PNG is written"},
        {"capture_image_auto_exposure", "null; a PNG is written"},
        {"savecalibration", "null; a file is written"},
        {"point_cloud_save", "null; an .xyz text is written"},
        {"mesh_save", "null; a binary STL is written"},
    };
    return all;
}

std::vector<MethodEntry> build() {
    // The client's core calls, then every method of the shared params table.
    std::vector<MethodEntry> all = {
        {"hello", {}, ""},
        {"getports", {}, ""},
        {"getprinters", {}, ""},
        {"getjobs", {}, ""},
        {"connect", {"machine_name", "port_name", "driver_name", "profile_name", "persistent"}, ""},
        {"canceljob", {"id"}, ""},
    };
    for (const brindlex::MethodParams& shared : brindlex::kMethodParams) {
        MethodEntry entry{shared.method, {}, ""};
        for (std::size_t i = 0; i < shared.keyCount(); ++i) {
            entry.keys.emplace_back(shared.keys[i]);
        }
        all.push_back(std::move(entry));
    }
    for (auto& entry : all) {
        const auto it = results().find(entry.method);
        entry.result = it != results().end() ? it->second : "null";
    }
    std::sort(all.begin(), all.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.method < b.method; });
    return all;
}

}  // namespace

const std::vector<MethodEntry>& methodCatalogue() {
    static const std::vector<MethodEntry> catalogue = build();
    return catalogue;
}

const MethodEntry* findMethod(const std::string& method) {
    const auto& all = methodCatalogue();
    const auto it = std::lower_bound(
        all.begin(), all.end(), method,
        [](const MethodEntry& entry, const std::string& name) { return entry.method < name; });
    return it != all.end() && it->method == method ? &*it : nullptr;
}

}  // namespace standin
