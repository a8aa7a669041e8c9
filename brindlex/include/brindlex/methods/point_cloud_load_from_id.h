#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "point_cloud_load_from_id": Copies one side of a point cloud into a side of another.
// Arguments: the source cloud and side, the destination cloud and side.
class point_cloud_load_from_id
    : public TableMethod<methodIndex("point_cloud_load_from_id"), velmarine::PointCloudID, Side,
                         velmarine::PointCloudID, Side> {};

}  // namespace methods
}  // namespace brindlex
