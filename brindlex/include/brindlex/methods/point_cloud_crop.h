#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "point_cloud_crop": Crops one side of a point cloud to a cylinder.
class point_cloud_crop
    : public TableMethod<methodIndex("point_cloud_crop"), velmarine::PointCloudID, Side,
                         BoundingCylinderTop, BoundingCylinderBottom, BoundingCylinderRadius> {};

}  // namespace methods
}  // namespace brindlex
