#pragma once

#include <brindlex-ui/methods/method_wrapper.h>
#include <brindlex/methods/point_cloud_create.h>

namespace brindlex::methods::qt {

// A new point cloud of the service: pointCloudIdReceived(id) or failed(). Its result: the id, an
// integer.
void deliverPointCloudId(PointCloudCreateQObject& half, const Json::Value& result);
using PointCloudCreate = MethodWrapper<methods::point_cloud_create, deliverPointCloudId>;

}  // namespace brindlex::methods::qt
