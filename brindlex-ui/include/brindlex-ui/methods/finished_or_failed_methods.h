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
// Each stops its replies in its own destructor, so a reply being delivered on
// the reader thread never meets a half-destroyed object.
class CalibrateCamera : public internal::FinishedOrFailedMethod<methods::calibratecamera> {
public:
    ~CalibrateCamera() override { detachReplies(); }
};
class CalibrateLaser : public internal::FinishedOrFailedMethod<methods::calibratelaser> {
public:
    ~CalibrateLaser() override { detachReplies(); }
};
class CalibrateTurntable : public internal::FinishedOrFailedMethod<methods::calibrateturntable> {
public:
    ~CalibrateTurntable() override { detachReplies(); }
};
class CaptureImage : public internal::FinishedOrFailedMethod<methods::captureimage> {
public:
    ~CaptureImage() override { detachReplies(); }
};
class CaptureImageAutoExposure
    : public internal::FinishedOrFailedMethod<methods::capture_image_auto_exposure> {
public:
    ~CaptureImageAutoExposure() override { detachReplies(); }
};
class VelmarineInvalidateUserCalibration
    : public internal::FinishedOrFailedMethod<methods::velmarine_invalidate_user_calibration> {
public:
    ~VelmarineInvalidateUserCalibration() override { detachReplies(); }
};
class VelmarineSaveName : public internal::FinishedOrFailedMethod<methods::velmarine_save_name> {
public:
    ~VelmarineSaveName() override { detachReplies(); }
};
class VelmarineSetEnabledLasers
    : public internal::FinishedOrFailedMethod<methods::velmarine_set_enabled_lasers> {
public:
    ~VelmarineSetEnabledLasers() override { detachReplies(); }
};
class LoadCalibration : public internal::FinishedOrFailedMethod<methods::loadcalibration> {
public:
    ~LoadCalibration() override { detachReplies(); }
};
class SaveCalibration : public internal::FinishedOrFailedMethod<methods::savecalibration> {
public:
    ~SaveCalibration() override { detachReplies(); }
};
class ReadUserCalibrationFromEeprom
    : public internal::FinishedOrFailedMethod<methods::read_user_calibration_from_eeprom> {
public:
    ~ReadUserCalibrationFromEeprom() override { detachReplies(); }
};
class WriteUserCalibrationToEeprom
    : public internal::FinishedOrFailedMethod<methods::write_user_calibration_to_eeprom> {
public:
    ~WriteUserCalibrationToEeprom() override { detachReplies(); }
};
class Mesh : public internal::FinishedOrFailedMethod<methods::mesh_reconstruct_point_cloud> {
public:
    ~Mesh() override { detachReplies(); }
};
class MeshCopy : public internal::FinishedOrFailedMethod<methods::mesh_copy> {
public:
    ~MeshCopy() override { detachReplies(); }
};
class MeshCutPlane : public internal::FinishedOrFailedMethod<methods::mesh_cut_plane> {
public:
    ~MeshCutPlane() override { detachReplies(); }
};
class MeshDestroy : public internal::FinishedOrFailedMethod<methods::mesh_destroy> {
public:
    ~MeshDestroy() override { detachReplies(); }
};
class MeshLoad : public internal::FinishedOrFailedMethod<methods::mesh_load> {
public:
    ~MeshLoad() override { detachReplies(); }
};
class MeshPlaceOnPlatform
    : public internal::FinishedOrFailedMethod<methods::mesh_place_on_platform> {
public:
    ~MeshPlaceOnPlatform() override { detachReplies(); }
};
class MeshSave : public internal::FinishedOrFailedMethod<methods::mesh_save> {
public:
    ~MeshSave() override { detachReplies(); }
};
class PointCloudCoarseAlignment
    : public internal::FinishedOrFailedMethod<methods::point_cloud_coarse_alignment> {
public:
    ~PointCloudCoarseAlignment() override { detachReplies(); }
};
class PointCloudCrop : public internal::FinishedOrFailedMethod<methods::point_cloud_crop> {
public:
    ~PointCloudCrop() override { detachReplies(); }
};
class PointCloudDestroy : public internal::FinishedOrFailedMethod<methods::point_cloud_destroy> {
public:
    ~PointCloudDestroy() override { detachReplies(); }
};
class PointCloudFineAlignment
    : public internal::FinishedOrFailedMethod<methods::point_cloud_fine_alignment> {
public:
    ~PointCloudFineAlignment() override { detachReplies(); }
};
class PointCloudLoadFromId
    : public internal::FinishedOrFailedMethod<methods::point_cloud_load_from_id> {
public:
    ~PointCloudLoadFromId() override { detachReplies(); }
};
class PointCloudProcess : public internal::FinishedOrFailedMethod<methods::point_cloud_process> {
public:
    ~PointCloudProcess() override { detachReplies(); }
};
class PointCloudSave : public internal::FinishedOrFailedMethod<methods::point_cloud_save> {
public:
    ~PointCloudSave() override { detachReplies(); }
};
class UploadFirmware : public internal::FinishedOrFailedMethod<methods::uploadfirmware> {
public:
    ~UploadFirmware() override { detachReplies(); }
};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
