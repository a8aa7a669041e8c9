/*
 * Maps wire method names to the ordered JSON keys of their arguments, in a table the compiler can
 * read. methodIndex turns a name into a row position, which the method classes take as a template
 * argument; tableParams then writes the n-th call argument under that row's n-th key.
 * findMethodParams finds the same row at run time, for names that may be absent. Argument order is
 * the contract: the compiler checks that there are as many arguments as keys, not that each value
 * goes with the right key.
 */
#pragma once

#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace brindlex {

// The params of the service methods: every method takes one JSON object with
// one snake_case key per argument, listed here in argument order. The client's
// method classes and synchronous calls and the test stand-in of the service
// share this table.
namespace params {
// Entries share this constant, so changing its text changes the wire format of each method that
// lists it. getmachineversions and downloadfirmware pass a plain string here, scan a MachineName.
constexpr const char* kMachineName = "machine_name";
constexpr const char* kPointCloudId = "point_cloud_id";
constexpr const char* kStepsPerRotation = "steps_per_rotation";
constexpr const char* kExposure = "exposure";
constexpr const char* kIntensityThreshold = "intensity_threshold";
constexpr const char* kLaserlinePeak = "laserline_peak";
constexpr const char* kLaser = "laser";
constexpr const char* kBoundingCylinderTop = "bounding_cylinder_top";
constexpr const char* kBoundingCylinderBottom = "bounding_cylinder_bottom";
constexpr const char* kBoundingCylinderRadius = "bounding_cylinder_radius";
constexpr const char* kArchiveImages = "archive_images";
constexpr const char* kArchivePointClouds = "archive_point_clouds";
constexpr const char* kArchivePath = "archive_path";
constexpr const char* kPortName = "port_name";
constexpr const char* kPersistent = "persistent";
constexpr const char* kName = "name";
constexpr const char* kFirmwarePath = "firmware_path";
constexpr const char* kOutputPath = "output_path";
// Holds an array of paths, while input_path holds a single one; the two keys differ only in the
// final letter.
constexpr const char* kInputPaths = "input_paths";
constexpr const char* kBackgroundPaths = "background_paths";
constexpr const char* kLaserPaths = "laser_paths";
constexpr const char* kInputPath = "input_path";
constexpr const char* kSide = "side";
// The target of a copy needs a key of its own: a JSON object keeps one value per key, so a second
// point_cloud_id would overwrite the source.
constexpr const char* kDestinationPointCloudId = "destination_point_cloud_id";
constexpr const char* kDestinationSide = "destination_side";
constexpr const char* kGridSize = "grid_size";
constexpr const char* kNearestNeighbors = "nearest_neighbors";
constexpr const char* kAdaptiveSigma = "adaptive_sigma";
constexpr const char* kSmoothingNearestNeighbors = "smoothing_nearest_neighbors";
constexpr const char* kSmoothingIterations = "smoothing_iterations";
constexpr const char* kFixedCutoffPercent = "fixed_cutoff_percent";
constexpr const char* kRemoveOutliers = "remove_outliers";
constexpr const char* kSampleRate = "sample_rate";
constexpr const char* kMaxSamples = "max_samples";
constexpr const char* kInlierRatio = "inlier_ratio";
constexpr const char* kMaxIterations = "max_iterations";
constexpr const char* kMeshId = "mesh_id";
constexpr const char* kMinOctreeDepth = "min_octree_depth";
constexpr const char* kMaxOctreeDepth = "max_octree_depth";
constexpr const char* kSolverDivide = "solver_divide";
constexpr const char* kIsoDivide = "iso_divide";
constexpr const char* kMinSamples = "min_samples";
constexpr const char* kScale = "scale";
constexpr const char* kMakeManifold = "make_manifold";
constexpr const char* kDestinationMeshId = "destination_mesh_id";
constexpr const char* kPlane = "plane";
constexpr const char* kProductId = "product_id";
constexpr const char* kVersion = "version";
constexpr const char* kInputFile = "input_file";
constexpr const char* kMaterialName = "material_name";
constexpr const char* kSlicerName = "slicer_name";
constexpr const char* kSlicerSettings = "slicer_settings";
constexpr const char* kHasStartEnd = "has_start_end";
constexpr const char* kGcodeProcessorNames = "gcode_processor_names";
// print_to_file and slice name their target with this key, whereas captureimage and mesh_save use
// output_path.
constexpr const char* kOutputFile = "output_file";
constexpr const char* kFileType = "file_type";
constexpr const char* kToolhead = "toolhead";
constexpr const char* kTemperature = "temperature";
constexpr const char* kAxis = "axis";
constexpr const char* kAmount = "amount";
constexpr const char* kFeedrate = "feedrate";
constexpr const char* kEepromMap = "eeprom_map";
constexpr const char* kConfig = "config";
}  // namespace params

// One row of the table, filled from a braced list. Slots the list leaves out become null, and the
// first null ends the keys.
struct MethodParams {
    // The longest entry, scan, has exactly 13 keys and fills the array. An entry with a fourteenth
    // key does not compile until this is raised.
    static constexpr std::size_t kMaxKeys = 13;

    // methodPosition compares this text and stops at the first match, so a second row with the
    // same name would never be found.
    const char* method;
    // The keys in argument order; unused slots are null.
    const char* keys[kMaxKeys];

    // Counts up to the first null, so keys must be packed from the front without gaps: jog gives
    // 4, mesh_create 0 and scan 13. Being constexpr, the count can be compared with the number of
    // arguments while compiling.
    constexpr std::size_t keyCount() const {
        // The bound is tested before the slot is read: when all 13 slots are used there is no null
        // to stop at, and keys[13] lies outside the array.
        std::size_t count = 0;
        while (count < kMaxKeys && keys[count] != nullptr) ++count;
        return count;
    }
};

// Every service method that the client sends beyond its core calls ("hello",
// "getports", "getprinters", "getjobs", "connect", "canceljob").
inline constexpr MethodParams kMethodParams[] = {
    {"scan",
     {params::kMachineName, params::kPointCloudId, params::kStepsPerRotation, params::kExposure,
      params::kIntensityThreshold, params::kLaserlinePeak, params::kLaser,
      params::kBoundingCylinderTop, params::kBoundingCylinderBottom,
      params::kBoundingCylinderRadius, params::kArchiveImages, params::kArchivePointClouds,
      params::kArchivePath}},
    {"create_calibrate_camera_job",
     {params::kMachineName, params::kArchiveImages, params::kArchivePath}},
    {"create_calibrate_turntable_job",
     {params::kMachineName, params::kArchiveImages, params::kArchivePath}},
    {"point_cloud_create", {}},
    {"mesh_create", {}},
    {"connect_to_port", {params::kPortName, params::kPersistent}},
    {"velmarine_camera_device_path", {params::kMachineName}},
    {"velmarine_load_name", {params::kMachineName}},
    {"get_velmarine_version", {params::kMachineName}},
    {"velmarine_save_name", {params::kMachineName, params::kName}},
    {"velmarine_set_enabled_lasers", {params::kMachineName, params::kLaser}},
    {"uploadfirmware", {params::kMachineName, params::kFirmwarePath}},
    {"velmarine_invalidate_user_calibration", {params::kMachineName}},
    {"read_user_calibration_from_eeprom", {params::kMachineName}},
    {"write_user_calibration_to_eeprom", {params::kMachineName}},
    {"captureimage",
     {params::kMachineName, params::kExposure, params::kLaser, params::kOutputPath}},
    {"capture_image_auto_exposure", {params::kMachineName, params::kOutputPath}},
    {"calibratecamera", {params::kMachineName, params::kInputPaths}},
    {"calibratelaser",
     {params::kMachineName, params::kBackgroundPaths, params::kLaserPaths, params::kLaser}},
    {"calibrateturntable", {params::kMachineName, params::kInputPaths}},
    {"loadcalibration", {params::kMachineName, params::kInputPath}},
    {"savecalibration", {params::kMachineName, params::kOutputPath}},
    {"point_cloud_load_from_id",
     {params::kPointCloudId, params::kSide, params::kDestinationPointCloudId,
      params::kDestinationSide}},
    {"point_cloud_process",
     {params::kPointCloudId, params::kGridSize, params::kNearestNeighbors, params::kAdaptiveSigma,
      params::kSmoothingNearestNeighbors, params::kSmoothingIterations, params::kFixedCutoffPercent,
      params::kRemoveOutliers}},
    {"point_cloud_fine_alignment",
     {params::kPointCloudId, params::kSampleRate, params::kMaxSamples, params::kInlierRatio,
      params::kMaxIterations}},
    {"point_cloud_coarse_alignment", {params::kPointCloudId}},
    {"point_cloud_crop",
     {params::kPointCloudId, params::kSide, params::kBoundingCylinderTop,
      params::kBoundingCylinderBottom, params::kBoundingCylinderRadius}},
    {"point_cloud_save", {params::kPointCloudId, params::kOutputPath}},
    {"point_cloud_destroy", {params::kPointCloudId}},
    {"mesh_reconstruct_point_cloud",
     {params::kMeshId, params::kPointCloudId, params::kMinOctreeDepth, params::kMaxOctreeDepth,
      params::kSolverDivide, params::kIsoDivide, params::kMinSamples, params::kScale,
      params::kMakeManifold}},
    {"mesh_copy", {params::kMeshId, params::kDestinationMeshId}},
    {"mesh_cut_plane", {params::kMeshId, params::kPlane}},
    {"mesh_load", {params::kMeshId, params::kInputPath}},
    {"mesh_place_on_platform", {params::kMeshId}},
    {"mesh_save", {params::kMeshId, params::kOutputPath}},
    {"mesh_destroy", {params::kMeshId}},
    {"getmachineversions", {params::kMachineName, params::kProductId}},
    {"getuploadablemachines", {}},
    {"downloadfirmware", {params::kMachineName, params::kProductId, params::kVersion}},
    {"print",
     {params::kMachineName, params::kInputFile, params::kMaterialName, params::kSlicerName,
      params::kSlicerSettings, params::kHasStartEnd, params::kGcodeProcessorNames}},
    {"print_to_file",
     {params::kMachineName, params::kInputFile, params::kOutputFile, params::kMaterialName,
      params::kSlicerName, params::kSlicerSettings, params::kHasStartEnd,
      params::kGcodeProcessorNames, params::kFileType}},
    {"slice",
     {params::kMachineName, params::kInputFile, params::kOutputFile, params::kMaterialName,
      params::kSlicerName, params::kSlicerSettings, params::kHasStartEnd,
      params::kGcodeProcessorNames}},
    {"home", {params::kMachineName}},
    {"quor_calibration", {params::kMachineName}},
    {"set_toolhead_temperature", {params::kMachineName, params::kToolhead, params::kTemperature}},
    {"jog", {params::kMachineName, params::kAxis, params::kAmount, params::kFeedrate}},
    {"disconnect", {params::kPortName}},
    {"read_eeprom", {params::kMachineName}},
    {"write_eeprom", {params::kMachineName, params::kEepromMap}},
    {"reset_eeprom_completely", {params::kMachineName}},
    {"tessaloom_config_version_check", {params::kConfig}},
    {"upgrade_tessaloom_config", {params::kConfig}},
};

// The position of a wire method's entry in the table, or the table's size
// when it has none.
constexpr std::size_t methodPosition(const char* method) {
    // A linear search with a hand-written comparison, because std::strcmp cannot be used in a
    // constant expression. The name must be a non-null, zero-terminated string.
    std::size_t position = 0;
    for (; position < std::size(kMethodParams); ++position) {
        const char* a = kMethodParams[position].method;
        const char* b = method;
        // Testing one terminator is enough: if the argument ends first, its zero differs from the
        // table's character and stops the loop, so neither text is read past its end.
        while (*a != '\0' && *a == *b) {
            ++a;
            ++b;
        }
        // Equal characters here can only be the two terminators, so the whole names match and not
        // just a prefix. In a search for print_to_file, the print row ends at its zero against an
        // underscore, and the search goes on.
        if (*a == *b) break;
    }
    return position;
}

// The entry of a wire method, or null when the table has none.
inline const MethodParams* findMethodParams(const char* method) {
    const std::size_t position = methodPosition(method);
    // A missing name gives one past the last row, so the range is tested before the address is
    // taken. The pointer refers to the table itself: it stays valid for the whole program and must
    // not be freed.
    return position < std::size(kMethodParams) ? &kMethodParams[position] : nullptr;
}

// The position of a wire method's entry in the table. Where a constant is
// needed, a method the table lacks does not compile.
constexpr std::size_t methodIndex(const char* method) {
    // scan gives 0 and mesh_create 4. Positions shift when rows are inserted above them, so keep
    // the name rather than the number.
    const std::size_t position = methodPosition(method);
    // Constant evaluation cannot pass through a throw, so a misspelt name in a template argument
    // stops the build, while a run-time call throws the exception. Core calls such as getports
    // count as missing too.
    if (position == std::size(kMethodParams)) throw std::invalid_argument("no such service method");
    return position;
}

}  // namespace brindlex
