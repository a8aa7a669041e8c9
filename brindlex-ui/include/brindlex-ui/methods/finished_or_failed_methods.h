#pragma once

#include <brindlex-ui/methods/finished_or_failed_method.h>

#include <brindlex/methods/calibratecamera.h>
#include <brindlex/methods/calibratelaser.h>
#include <brindlex/methods/calibrateturntable.h>
#include <brindlex/methods/capture_image_auto_exposure.h>
#include <brindlex/methods/captureimage.h>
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
#include <brindlex/methods/read_user_calibration_from_eeprom.h>
#include <brindlex/methods/savecalibration.h>
#include <brindlex/methods/uploadfirmware.h>
#include <brindlex/methods/velmarine_invalidate_user_calibration.h>
#include <brindlex/methods/velmarine_save_name.h>
#include <brindlex/methods/velmarine_set_enabled_lasers.h>
#include <brindlex/methods/write_user_calibration_to_eeprom.h>

namespace brindlex {
namespace methods {
namespace qt {

// Service calls that succeed or fail: finished() or failed().
class CalibrateCamera : public internal::FinishedOrFailedMethod<methods::calibratecamera> {};
class CalibrateLaser : public internal::FinishedOrFailedMethod<methods::calibratelaser> {};
class CalibrateTurntable : public internal::FinishedOrFailedMethod<methods::calibrateturntable> {};
class CaptureImage : public internal::FinishedOrFailedMethod<methods::captureimage> {};
class CaptureImageAutoExposure
    : public internal::FinishedOrFailedMethod<methods::capture_image_auto_exposure> {};
class VelmarineInvalidateUserCalibration
    : public internal::FinishedOrFailedMethod<methods::velmarine_invalidate_user_calibration> {};
class VelmarineSaveName : public internal::FinishedOrFailedMethod<methods::velmarine_save_name> {};
class VelmarineSetEnabledLasers
    : public internal::FinishedOrFailedMethod<methods::velmarine_set_enabled_lasers> {};
class LoadCalibration : public internal::FinishedOrFailedMethod<methods::loadcalibration> {};
class SaveCalibration : public internal::FinishedOrFailedMethod<methods::savecalibration> {};
class ReadUserCalibrationFromEeprom
    : public internal::FinishedOrFailedMethod<methods::read_user_calibration_from_eeprom> {};
class WriteUserCalibrationToEeprom
    : public internal::FinishedOrFailedMethod<methods::write_user_calibration_to_eeprom> {};
class Mesh : public internal::FinishedOrFailedMethod<methods::mesh_reconstruct_point_cloud> {};
class MeshCopy : public internal::FinishedOrFailedMethod<methods::mesh_copy> {};
class MeshCutPlane : public internal::FinishedOrFailedMethod<methods::mesh_cut_plane> {};
class MeshDestroy : public internal::FinishedOrFailedMethod<methods::mesh_destroy> {};
class MeshLoad : public internal::FinishedOrFailedMethod<methods::mesh_load> {};
class MeshPlaceOnPlatform
    : public internal::FinishedOrFailedMethod<methods::mesh_place_on_platform> {};
class MeshSave : public internal::FinishedOrFailedMethod<methods::mesh_save> {};
class PointCloudCoarseAlignment
    : public internal::FinishedOrFailedMethod<methods::point_cloud_coarse_alignment> {};
class PointCloudCrop : public internal::FinishedOrFailedMethod<methods::point_cloud_crop> {};
class PointCloudDestroy : public internal::FinishedOrFailedMethod<methods::point_cloud_destroy> {};
class PointCloudFineAlignment
    : public internal::FinishedOrFailedMethod<methods::point_cloud_fine_alignment> {};
class PointCloudLoadFromId
    : public internal::FinishedOrFailedMethod<methods::point_cloud_load_from_id> {};
class PointCloudProcess : public internal::FinishedOrFailedMethod<methods::point_cloud_process> {};
class PointCloudSave : public internal::FinishedOrFailedMethod<methods::point_cloud_save> {};
class UploadFirmware : public internal::FinishedOrFailedMethod<methods::uploadfirmware> {};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
