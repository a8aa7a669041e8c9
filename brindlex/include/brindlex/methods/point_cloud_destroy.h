#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "point_cloud_destroy": Destroys a point cloud in the service.
class point_cloud_destroy
    : public TableMethod<methodIndex("point_cloud_destroy"), velmarine::PointCloudID> {};

}  // namespace methods
}  // namespace brindlex
