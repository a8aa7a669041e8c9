#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>

namespace brindlex {
namespace methods {

// "point_cloud_coarse_alignment": Registers the two sides of a point cloud coarsely.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class point_cloud_coarse_alignment : public AsynchronousMethod {
public:
    struct Parameters {
        velmarine::PointCloudID pointCloud;
    };

    point_cloud_coarse_alignment();

    void invoke(JsonRpc& jsonRpc, const Parameters& parameters);
    // The params object the call sends.
    static Json::Value params(const Parameters& parameters);
};

}  // namespace methods
}  // namespace brindlex
