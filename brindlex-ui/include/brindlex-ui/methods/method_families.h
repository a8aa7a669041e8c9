#pragma once

#include <brindlex-ui/methods/method_wrapper.h>

#include <brindlex/methods/calibratecamera.h>
#include <brindlex/methods/calibratelaser.h>
#include <brindlex/methods/calibrateturntable.h>
#include <brindlex/methods/capture_image_auto_exposure.h>
#include <brindlex/methods/captureimage.h>
#include <brindlex/methods/create_calibrate_camera_job.h>
#include <brindlex/methods/create_calibrate_turntable_job.h>
#include <brindlex/methods/loadcalibration.h>
#include <brindlex/methods/mesh_copy.h>
#include <brindlex/methods/mesh_cut_plane.h>
#include <brindlex/methods/mesh_destroy.h>
#include <brindlex/methods/mesh_load.h>
#include <brindlex/methods/mesh_place_on_platform.h>
#include <brindlex/methods/mesh_reconstruct_point_cloud.h>
#include <brindlex/methods/mesh_save.h>
#include <brindlex/methods/point_cloud_coarse_alignment.h>
#include <brindlex/methods/point_cloud_crop.h>
#include <brindlex/methods/point_cloud_destroy.h>
#include <brindlex/methods/point_cloud_fine_alignment.h>
#include <brindlex/methods/point_cloud_load_from_id.h>
#include <brindlex/methods/point_cloud_process.h>
#include <brindlex/methods/point_cloud_save.h>
#include <brindlex/methods/print.h>
#include <brindlex/methods/print_to_file.h>
#include <brindlex/methods/read_user_calibration_from_eeprom.h>
#include <brindlex/methods/savecalibration.h>
#include <brindlex/methods/scan.h>
#include <brindlex/methods/slice.h>
#include <brindlex/methods/uploadfirmware.h>
#include <brindlex/methods/velmarine_invalidate_user_calibration.h>
#include <brindlex/methods/velmarine_save_name.h>
#include <brindlex/methods/velmarine_set_enabled_lasers.h>
#include <brindlex/methods/write_user_calibration_to_eeprom.h>

namespace brindlex::methods::qt {

// The wrappers of the two families (method_wrapper.h).
// clang-format off
// Service calls that start a job: jobIdReceived(id) or failed().
using CreateCalibrateCameraJob = CreateJobMethod<methods::create_calibrate_camera_job>;
using CreateCalibrateTurntableJob = CreateJobMethod<methods::create_calibrate_turntable_job>;
using Scan = CreateJobMethod<methods::scan>;
using Print = CreateJobMethod<methods::print>;
using PrintToFile = CreateJobMethod<methods::print_to_file>;
using Slice = CreateJobMethod<methods::slice>;
// Service calls that succeed or fail: finished() or failed().
using CalibrateCamera = FinishedOrFailedMethod<methods::calibratecamera>;
using CalibrateLaser = FinishedOrFailedMethod<methods::calibratelaser>;
using CalibrateTurntable = FinishedOrFailedMethod<methods::calibrateturntable>;
using CaptureImage = FinishedOrFailedMethod<methods::captureimage>;
using CaptureImageAutoExposure = FinishedOrFailedMethod<methods::capture_image_auto_exposure>;
using VelmarineInvalidateUserCalibration = FinishedOrFailedMethod<methods::velmarine_invalidate_user_calibration>;
using VelmarineSaveName = FinishedOrFailedMethod<methods::velmarine_save_name>;
using VelmarineSetEnabledLasers = FinishedOrFailedMethod<methods::velmarine_set_enabled_lasers>;
using LoadCalibration = FinishedOrFailedMethod<methods::loadcalibration>;
using SaveCalibration = FinishedOrFailedMethod<methods::savecalibration>;
using ReadUserCalibrationFromEeprom = FinishedOrFailedMethod<methods::read_user_calibration_from_eeprom>;
using WriteUserCalibrationToEeprom = FinishedOrFailedMethod<methods::write_user_calibration_to_eeprom>;
using Mesh = FinishedOrFailedMethod<methods::mesh_reconstruct_point_cloud>;
using MeshCopy = FinishedOrFailedMethod<methods::mesh_copy>;
using MeshCutPlane = FinishedOrFailedMethod<methods::mesh_cut_plane>;
using MeshDestroy = FinishedOrFailedMethod<methods::mesh_destroy>;
using MeshLoad = FinishedOrFailedMethod<methods::mesh_load>;
using MeshPlaceOnPlatform = FinishedOrFailedMethod<methods::mesh_place_on_platform>;
using MeshSave = FinishedOrFailedMethod<methods::mesh_save>;
using PointCloudCoarseAlignment = FinishedOrFailedMethod<methods::point_cloud_coarse_alignment>;
using PointCloudCrop = FinishedOrFailedMethod<methods::point_cloud_crop>;
using PointCloudDestroy = FinishedOrFailedMethod<methods::point_cloud_destroy>;
using PointCloudFineAlignment = FinishedOrFailedMethod<methods::point_cloud_fine_alignment>;
using PointCloudLoadFromId = FinishedOrFailedMethod<methods::point_cloud_load_from_id>;
using PointCloudProcess = FinishedOrFailedMethod<methods::point_cloud_process>;
using PointCloudSave = FinishedOrFailedMethod<methods::point_cloud_save>;
using UploadFirmware = FinishedOrFailedMethod<methods::uploadfirmware>;
// clang-format on

}  // namespace brindlex::methods::qt
