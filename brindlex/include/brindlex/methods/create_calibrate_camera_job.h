#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "create_calibrate_camera_job": Starts the camera calibration job; the result carries the job id.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class create_calibrate_camera_job : public AsynchronousMethod {
public:
    create_calibrate_camera_job();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine, const ArchiveImages& archiveImages,
                const ArchivePath& archivePath);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine, const ArchiveImages& archiveImages,
                              const ArchivePath& archivePath);
};

}  // namespace methods
}  // namespace brindlex
