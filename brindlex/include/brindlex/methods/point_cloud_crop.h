#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "point_cloud_crop": Crops one side of a point cloud to a cylinder.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class point_cloud_crop : public AsynchronousMethod {
public:
    point_cloud_crop();

    void invoke(JsonRpc& jsonRpc, const velmarine::PointCloudID& pointCloud, const Side& side,
                const BoundingCylinderTop& top, const BoundingCylinderBottom& bottom,
                const BoundingCylinderRadius& radius);
    // The params object the call sends.
    static Json::Value params(const velmarine::PointCloudID& pointCloud, const Side& side,
                              const BoundingCylinderTop& top, const BoundingCylinderBottom& bottom,
                              const BoundingCylinderRadius& radius);
};

}  // namespace methods
}  // namespace brindlex
