#pragma once

// The params keys of the service methods, one snake_case key per argument.
namespace standin::keys {

constexpr const char* kMachineName = "machine_name";
constexpr const char* kPortName = "port_name";
constexpr const char* kPersistent = "persistent";
constexpr const char* kInputFile = "input_file";
constexpr const char* kOutputFile = "output_file";
constexpr const char* kFileType = "file_type";
constexpr const char* kToolhead = "toolhead";
constexpr const char* kTemperature = "temperature";
constexpr const char* kAxis = "axis";
constexpr const char* kAmount = "amount";
constexpr const char* kFeedrate = "feedrate";
constexpr const char* kEepromMap = "eeprom_map";
constexpr const char* kProductId = "product_id";
constexpr const char* kVersion = "version";
constexpr const char* kFirmwarePath = "firmware_path";
constexpr const char* kConfig = "config";
constexpr const char* kPointCloudId = "point_cloud_id";
constexpr const char* kMeshId = "mesh_id";
constexpr const char* kLaser = "laser";
constexpr const char* kOutputPath = "output_path";
constexpr const char* kInputPath = "input_path";
constexpr const char* kName = "name";

}  // namespace standin::keys
