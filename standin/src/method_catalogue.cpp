#include "method_catalogue.h"

#include <algorithm>

namespace standin {

namespace {

std::vector<MethodEntry> build() {
    const std::vector<std::string> printKeys = {
        "machine_name",          "input_file",   "slicer_name", "slicer_settings", "material_name",
        "gcode_processor_names", "has_start_end"};
    auto with = [](std::vector<std::string> keys, std::initializer_list<const char*> more) {
        keys.insert(keys.end(), more.begin(), more.end());
        return keys;
    };
    std::vector<MethodEntry> all = {
        {"hello", {}, "{\"service\", \"version\"}"},
        {"getports", {}, "array of port objects"},
        {"getprinters", {}, "array of printer objects"},
        {"getjobs", {}, "array of job objects"},
        {"connect",
         {"machine_name", "port_name", "driver_name", "profile_name", "persistent"},
         "the printer object now attached"},
        {"print", printKeys, "{\"id\"}: a PRINT_JOB"},
        {"canceljob", {"id"}, "null"},
        {"home", {"machine_name"}, "null"},
        {"quor_calibration", {"machine_name"}, "null"},
        {"jog", {"machine_name", "axis", "amount", "feedrate"}, "{\"id\"}: a JOG_JOB"},
        {"set_toolhead_temperature", {"machine_name", "toolhead", "temperature"}, "null"},
        {"disconnect", {"port_name"}, "null"},
        {"read_eeprom", {"machine_name"}, "{\"eeprom_map\": {...}}"},
        {"write_eeprom", {"machine_name", "eeprom_map"}, "null"},
        {"reset_eeprom_completely", {"machine_name"}, "null"},
        {"getuploadablemachines", {}, "array of machine type identifiers"},
        {"getmachineversions",
         {"machine_name", "product_id"},
         "array of [version text, description], ascending"},
        {"downloadfirmware",
         {"machine_name", "product_id", "version"},
         "path of the firmware file written"},
        {"uploadfirmware", {"machine_name", "firmware_path"}, "null"},
        {"print_to_file", with(printKeys, {"output_file", "file_type"}),
         "{\"id\"}: a PRINT_TO_FILE_JOB; the file is written when it ends"},
        {"slice", with(printKeys, {"output_file"}),
         "{\"id\"}: a SLICE_JOB; the gcode is written when it ends"},
        {"tessaloom_config_version_check", {"config"}, "0 needs upgrade, 1 current, 2 too new"},
        {"upgrade_tessaloom_config", {"config"}, "the upgraded settings document"},
        {"scan",
         {"machine_name", "point_cloud_id", "steps_per_rotation", "exposure", "intensity_threshold",
          "laserline_peak", "laser", "bounding_cylinder_top", "bounding_cylinder_bottom",
          "bounding_cylinder_radius", "archive_images", "archive_point_clouds", "archive_path"},
         "{\"id\"}: a SCAN_JOB whose progress carries points"},
        {"create_calibrate_camera_job",
         {"machine_name", "archive_images", "archive_path"},
         "{\"id\"}: a CAMERA_CALIBRATION_JOB"},
        {"create_calibrate_turntable_job",
         {"machine_name", "archive_images", "archive_path"},
         "{\"id\"}: a TURNTABLE_CALIBRATION_JOB"},
        {"point_cloud_create", {}, "a new point-cloud id"},
        {"mesh_create", {}, "a new mesh id"},
        {"connect_to_port", {"port_name", "persistent"}, "the printer object ({\"name\"})"},
        {"velmarine_camera_device_path", {"machine_name"}, "a device path"},
        {"velmarine_load_name", {"machine_name"}, "the scanner's name"},
        {"get_velmarine_version", {"machine_name"}, "[major, minor, patch]"},
        {"velmarine_save_name", {"machine_name", "name"}, "null"},
        {"velmarine_set_enabled_lasers", {"machine_name", "laser"}, "null"},
        {"velmarine_invalidate_user_calibration", {"machine_name"}, "null"},
        {"read_user_calibration_from_eeprom", {"machine_name"}, "null"},
        {"write_user_calibration_to_eeprom", {"machine_name"}, "null"},
        {"captureimage",
         {"machine_name", "exposure", "laser", "output_path"},
         "null; a PNG is written"},
        {"capture_image_auto_exposure",
         {"machine_name", "laser", "output_path"},
         "null; a PNG is written"},
        {"calibratecamera", {"machine_name", "input_paths"}, "null"},
        {"calibratelaser", {"machine_name", "input_paths", "laser_input_paths", "laser"}, "null"},
        {"calibrateturntable", {"machine_name", "input_paths"}, "null"},
        {"loadcalibration", {"machine_name", "input_path"}, "null"},
        {"savecalibration", {"machine_name", "output_path"}, "null; a file is written"},
        {"point_cloud_load_from_id",
         {"point_cloud_id", "side", "destination_point_cloud_id", "destination_side"},
         "null"},
        {"point_cloud_process",
         {"point_cloud_id", "grid_size", "nearest_neighbors", "adaptive_sigma",
          "smoothing_nearest_neighbors", "smoothing_iterations", "fixed_cutoff_percent",
          "remove_outliers"},
         "null"},
        {"point_cloud_fine_alignment",
         {"point_cloud_id", "sample_rate", "max_samples", "inlier_ratio", "max_iterations"},
         "null"},
        {"point_cloud_coarse_alignment", {"point_cloud_id"}, "null"},
        {"point_cloud_crop",
         {"point_cloud_id", "side", "bounding_cylinder_top", "bounding_cylinder_bottom",
          "bounding_cylinder_radius"},
         "null"},
        {"point_cloud_destroy", {"point_cloud_id"}, "null"},
        {"point_cloud_save", {"point_cloud_id", "output_path"}, "null; an .xyz text is written"},
        {"mesh_reconstruct_point_cloud",
         {"mesh_id", "point_cloud_id", "min_octree_depth", "max_octree_depth", "solver_divide",
          "iso_divide", "min_samples", "scale", "make_manifold"},
         "null"},
        {"mesh_copy", {"mesh_id", "destination_mesh_id"}, "null"},
        {"mesh_cut_plane", {"mesh_id", "plane"}, "null"},
        {"mesh_load", {"mesh_id", "input_path"}, "null"},
        {"mesh_place_on_platform", {"mesh_id"}, "null"},
        {"mesh_destroy", {"mesh_id"}, "null"},
        {"mesh_save", {"mesh_id", "output_path"}, "null; a binary STL is written"},
    };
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
