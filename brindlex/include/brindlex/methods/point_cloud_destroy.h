#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>

namespace brindlex {
namespace methods {

// "point_cloud_destroy": Destroys a point cloud in the service.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class point_cloud_destroy : public AsynchronousMethod {
public:
    point_cloud_destroy();

    void invoke(JsonRpc& jsonRpc, const velmarine::PointCloudID& pointCloud);
    // The params object the call sends.
    static Json::Value params(const velmarine::PointCloudID& pointCloud);
};

}  // namespace methods
}  // namespace brindlex
