#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "point_cloud_create": Creates an empty point cloud; the result is its id.
class point_cloud_create : public TableMethod<methodIndex("point_cloud_create")> {};

}  // namespace methods
}  // namespace brindlex
