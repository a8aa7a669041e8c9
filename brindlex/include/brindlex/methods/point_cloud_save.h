#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "point_cloud_save": Saves a point cloud as a text point file.
class point_cloud_save
    : public TableMethod<methodIndex("point_cloud_save"), velmarine::PointCloudID, OutputPath> {};

}  // namespace methods
}  // namespace brindlex
