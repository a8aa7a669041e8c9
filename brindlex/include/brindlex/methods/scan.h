#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// The arguments of "scan".
struct ScanParameters {
    MachineName machineName;
    velmarine::PointCloudID pointCloud;
    StepsPerRotation stepsPerRotation;
    Exposure exposure;
    IntensityThreshold intensityThreshold;
    LaserlinePeak laserlinePeak;
    velmarine::Laser laser = velmarine::BOTH_LASERS;
    BoundingCylinderTop boundingCylinderTop;
    BoundingCylinderBottom boundingCylinderBottom;
    BoundingCylinderRadius boundingCylinderRadius;
    ArchiveImages archiveImages;
    ArchivePointClouds archivePointClouds;
    ArchivePath archivePath;

    auto fields() const {
        return std::tie(machineName, pointCloud, stepsPerRotation, exposure, intensityThreshold,
                        laserlinePeak, laser, boundingCylinderTop, boundingCylinderBottom,
                        boundingCylinderRadius, archiveImages, archivePointClouds, archivePath);
    }
};

// "scan": Scans the object on the turntable into a point cloud; the result carries the job id, and
// the job's progress carries the points.
class scan : public ParametersMethod<methodIndex("scan"), ScanParameters> {};

}  // namespace methods
}  // namespace brindlex
