#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>
#include <brindlex/velmarine/ids.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "scan": Scans the object on the turntable into a point cloud; the result carries the job id, and
// the job's progress carries the points. The reply reaches handleResponse or handleErrorResponse on
// the reader thread.
class scan : public AsynchronousMethod {
public:
    struct Parameters {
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
    };

    scan();

    void invoke(JsonRpc& jsonRpc, const Parameters& parameters);
    // The params object the call sends.
    static Json::Value params(const Parameters& parameters);
};

}  // namespace methods
}  // namespace brindlex
