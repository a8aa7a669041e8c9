/*
 * Builds the sorted list of methods that the service answers and looks them up by name. The rows
 * of kRows give name, handler and result text; build() adds the params keys from the table shared
 * with the client, or from coreKeys() when that table has no entry. It then sorts by name and
 * refuses duplicates, which findMethod() relies on for its binary search. The list is built once,
 * on the first call of methodCatalogue(), and later calls read the same one, so a new method needs
 * a row but no particular place in the table.
 */
#include "method_catalogue.h"

#include "method_handlers.h"

#include <brindlex/method_params.h>

#include <algorithm>
#include <stdexcept>

namespace standin {

namespace {

// Holds plain pointers to string literals and a handler function; build() copies the texts into
// the std::string members of a MethodEntry. The rows are grouped by area for the reader, and their
// order has no effect on the finished catalogue.
struct Row {
    const char* method;
    MethodHandler handler;
    // What the method answers, for the help text.
    const char* result;
};

// Every method the stand-in answers. A method's params keys come from the
// table shared with the client; the client's core calls, which that table
// leaves out, list theirs in coreKeys below.
const Row kRows[] = {
    // Handshake and records.
    {"hello", methods::hello, "{\"service\", \"version\"}"},
    {"getports", methods::getports, "array of port objects"},
    {"getprinters", methods::getprinters, "array of printer objects"},
    {"connect", methods::connect, "the printer object now attached"},

    // Jobs.
    {"getjobs", methods::getjobs, "array of job objects"},
    {"canceljob", methods::canceljob, "null"},

    // Printing, exports and slicer settings.
    {"print", methods::print, "{\"id\"}: a PRINT_JOB"},
    {"print_to_file", methods::printToFile,
     "{\"id\"}: a PRINT_TO_FILE_JOB; the file is written when it ends"},
    {"slice", methods::slice, "{\"id\"}: a SLICE_JOB; the gcode is written when it ends"},
    {"tessaloom_config_version_check", methods::slicerConfigVersionCheck,
     "0 needs upgrade, 1 current, 2 too new"},
    {"upgrade_tessaloom_config", methods::upgradeSlicerConfig, "the upgraded settings document"},

    // Motion, heating and the machine's connection.
    {"home", methods::home, "null"},
    {"quor_calibration", methods::quorCalibration, "null"},
    {"jog", methods::jog, "{\"id\"}: a JOG_JOB"},
    {"set_toolhead_temperature", methods::setToolheadTemperature,
     "null; \"printerchanged\" with the new target"},
    {"disconnect", methods::disconnect,
     "null; \"printerremoved\" (port_name: the port or its attached machine)"},

    // Onboard preferences.
    {"read_eeprom", methods::readEeprom, "{\"eeprom_map\": {...}}"},
    {"write_eeprom", methods::writeEeprom, "null (params eeprom_map: the inner map object)"},
    {"reset_eeprom_completely", methods::resetEepromCompletely, "null"},

    // Firmware.
    {"getuploadablemachines", methods::getuploadablemachines,
     "array of the machines' \"machineNames\""},
    {"getmachineversions", methods::getmachineversions,
     "array of [version text, description], ascending"},
    {"downloadfirmware", methods::downloadfirmware, "path of the firmware file written"},
    {"uploadfirmware", methods::uploadfirmware, "null"},

    // The scanner.
    {"calibratecamera", methods::calibrateCamera,
     "null; the images must be PNG pictures of the\n              camera (InputFileNotFoundError, "
     "InvalidImageError)"},
    {"calibratelaser", methods::calibrateLaser, "null; the same for both lists (laser 1, 2 or 3)"},
    {"calibrateturntable", methods::calibrateTurntable, "null; as calibratecamera"},
    {"loadcalibration", methods::loadCalibration,
     "null; the service works with the calibration of\n              the file "
     "(InvalidCalibrationFileError)"},
    {"read_user_calibration_from_eeprom", methods::readUserCalibration,
     "null; NoUserCalibrationError when the scanner stores none"},
    {"write_user_calibration_to_eeprom", methods::writeUserCalibration,
     "null; the scanner stores the calibration"},
    {"velmarine_invalidate_user_calibration", methods::invalidateUserCalibration,
     "null; the scanner's stored calibration is dropped"},
    {"velmarine_set_enabled_lasers", methods::setEnabledLasers,
     "null (laser: 0 none, 1 right, 2 left, 3 both)"},
    {"captureimage", methods::captureImage,
     "null; the camera's picture with those lasers\n              on is written as a PNG "
     "(exposure: 0 automatic,\n              else 0 to 1)"},
    {"capture_image_auto_exposure", methods::captureImage,
     "null; the camera's picture without lasers is\n              written as a PNG"},
    {"savecalibration", methods::saveCalibration,
     "null; the service's calibration is written as a\n              \"Velmarine calibration\" "
     "file (YAML, below)"},
    {"velmarine_camera_device_path", methods::cameraDevicePath,
     "\"synthetic:\" and the absolute path of the scanner's\n              scene-state file "
     "(below)"},
    {"velmarine_load_name", methods::loadScannerName, "the name in the scanner's memory"},
    {"velmarine_save_name", methods::saveScannerName, "null; NameTooLongError past 15 bytes"},
    {"get_velmarine_version", methods::scannerVersion, "[major, minor, patch]"},
    {"connect_to_port", methods::connectToPort,
     "the printer object; for a scanner's port\n              {\"name\": its machine name}"},
    {"scan", methods::scan,
     "{\"id\"}: a SCAN_JOB measuring the scanner's object:\n              a pass per laser "
     "(\"right_scan\", then \"left_scan\"), each\n              step's report carrying the "
     "points measured\n              since the last one (\"points\": [[x, y, z, nx,\n         "
     "     ny, nz], ...]); the cloud keeps them (the left\n              pass of two on side 1)"},
    {"create_calibrate_camera_job", methods::createCalibrateCameraJob,
     "{\"id\"}: a CAMERA_CALIBRATION_JOB; with\n              archive_images 1, each step "
     "writes camera_N.png\n              into archive_path (an existing folder)"},
    {"create_calibrate_turntable_job", methods::createCalibrateTurntableJob,
     "{\"id\"}: a TURNTABLE_CALIBRATION_JOB; the\n              turntable turns once round "
     "over its steps,\n              writing turntable_N.png as the camera job"},

    // Point clouds and meshes.
    {"point_cloud_create", methods::pointCloudCreate, "a new point-cloud id"},
    {"point_cloud_coarse_alignment", methods::pointCloudCoarseAlignment,
     "null; side 1 is moved onto side 0 by their shapes'\n              features, wherever it "
     "lay"},
    {"point_cloud_crop", methods::pointCloudCrop,
     "null; the side keeps the points inside the\n              bounding cylinder"},
    {"point_cloud_destroy", methods::pointCloudDestroy, "null; the id is no more"},
    {"point_cloud_fine_alignment", methods::pointCloudFineAlignment,
     "null; side 1 is moved onto side 0 from where it\n              lies (closest points)"},
    {"point_cloud_process", methods::pointCloudProcess,
     "null; the sides are merged into side 0,\n              thinned to the grid, cleared of "
     "outliers, with\n              normals"},
    {"point_cloud_load_from_id", methods::pointCloudLoadFromId,
     "null; the destination side becomes a copy of\n              the side"},
    {"point_cloud_save", methods::pointCloudSave,
     "null; an .xyz text is written: a line \"x y z nx\n              ny nz\" per point"},
    {"mesh_create", methods::meshCreate, "a new mesh id (an empty mesh)"},
    {"mesh_load", methods::meshLoad,
     "null; the mesh becomes the STL file's\n              (InputFileNotFoundError, "
     "InvalidMeshFileError)"},
    {"mesh_place_on_platform", methods::meshPlaceOnPlatform,
     "null; the mesh is moved to stand on z = 0"},
    {"mesh_destroy", methods::meshDestroy, "null; the id is no more"},
    {"mesh_copy", methods::meshCopy, "null; the destination becomes a copy of the mesh"},
    {"mesh_cut_plane", methods::meshCutPlane,
     "null; the part on the side the plane's normal\n              points to is kept, the cut "
     "closed"},
    {"mesh_reconstruct_point_cloud", methods::meshReconstructPointCloud,
     "null; the mesh becomes the closed surface\n              through the cloud's points"},
    {"mesh_save", methods::meshSave, "null; a binary STL is written"},
};

// The params keys of the client's core calls.
std::vector<std::string> coreKeys(const std::string& method) {
    // The keys stand in argument order, which build() keeps. A key listed here becomes one that a
    // request must carry, so the list has to match what the handler reads.
    if (method == "connect") {
        return {"machine_name", "port_name", "driver_name", "profile_name", "persistent"};
    }
    // The canceljob handler reads this key as an integer.
    if (method == "canceljob") {
        return {"id"};
    }
    // A method found neither in the shared table nor here gets an empty list, so its entry demands
    // no params. A new core call that takes params therefore needs its own case above.
    return {};
}

// Runs once, from the static in methodCatalogue(). Entries are collected in table order, then
// sorted, then checked for duplicates; the check works on neighbours and so has to follow the
// sort.
std::vector<MethodEntry> build() {
    std::vector<MethodEntry> all;
    for (const Row& row : kRows) {
        // The initializers follow the member order of MethodEntry (method, keys, result, handler),
        // which differs from that of Row. The keys start empty and are filled below.
        MethodEntry entry{row.method, {}, row.result, row.handler};
        // The shared table takes precedence: coreKeys() is asked only when there is no entry at
        // all. An entry without keys still counts as found and leaves the list empty.
        if (const brindlex::MethodParams* shared = brindlex::findMethodParams(row.method)) {
            for (std::size_t i = 0; i < shared->keyCount(); ++i) {
                entry.keys.emplace_back(shared->keys[i]);
            }
        } else {
            entry.keys = coreKeys(entry.method);
        }
        all.push_back(std::move(entry));
    }
    // Names compare byte by byte, the same order that findMethod() searches by.
    // "capture_image_auto_exposure" comes before "captureimage", because an underscore (95) is
    // less than an "i" (105). Changing one comparison without the other would break the lookup.
    std::sort(all.begin(), all.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.method < b.method; });
    // Equal names are neighbours after the sort, so comparing adjacent pairs finds any repeat.
    const auto twice = std::adjacent_find(
        all.begin(), all.end(),
        [](const MethodEntry& a, const MethodEntry& b) { return a.method == b.method; });
    // The lookup returns the first match, so the handler of a second row with the same name could
    // not be reached. Throwing makes the mistake show on the first use of the catalogue, whichever
    // method was asked for.
    if (twice != all.end()) {
        throw std::logic_error("the method " + twice->method + " is registered twice");
    }
    return all;
}

}  // namespace

const std::vector<MethodEntry>& methodCatalogue() {
    // C++ initializes a local static once, even when several threads arrive together; the others
    // wait for the first. If build() throws, the static stays uninitialized and the next call
    // tries again. The vector is const, so references and pointers into it stay valid until the
    // program's static objects are destroyed.
    static const std::vector<MethodEntry> catalogue = build();
    return catalogue;
}

// Returns a pointer into the catalogue, which the caller must not delete, or null for an unknown
// name. The match is exact and case-sensitive, so "Home" does not find "home".
const MethodEntry* findMethod(const std::string& method) {
    const auto& all = methodCatalogue();
    const auto it = std::lower_bound(
        all.begin(), all.end(), method,
        [](const MethodEntry& entry, const std::string& name) { return entry.method < name; });
    // lower_bound() gives the first name not less than the one asked for, which need not be equal:
    // "jo" lands on "jog". A name past the last entry, such as "zoom", gives end(), which has to
    // be tested before it is dereferenced.
    return it != all.end() && it->method == method ? &*it : nullptr;
}

}  // namespace standin
