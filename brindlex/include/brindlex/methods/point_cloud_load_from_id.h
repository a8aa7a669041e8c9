#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "point_cloud_load_from_id": Copies one side of a point cloud into a side of another.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class point_cloud_load_from_id : public AsynchronousMethod {
public:
    point_cloud_load_from_id();

    void invoke(JsonRpc& jsonRpc, const velmarine::PointCloudID& source, const Side& sourceSide,
                const velmarine::PointCloudID& destination, const Side& destinationSide);
    // The params object the call sends.
    static Json::Value params(const velmarine::PointCloudID& source, const Side& sourceSide,
                              const velmarine::PointCloudID& destination,
                              const Side& destinationSide);
};

}  // namespace methods
}  // namespace brindlex
