#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "point_cloud_save": Saves a point cloud as a text point file.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class point_cloud_save : public AsynchronousMethod {
public:
    point_cloud_save();

    void invoke(JsonRpc& jsonRpc, const velmarine::PointCloudID& pointCloud,
                const OutputPath& outputPath);
    // The params object the call sends.
    static Json::Value params(const velmarine::PointCloudID& pointCloud,
                              const OutputPath& outputPath);
};

}  // namespace methods
}  // namespace brindlex
