/*
 * Sends the request to destroy a point cloud, identified by its id alone, through the asynchronous
 * base class.
 */
#include "brindlex/methods/point_cloud_destroy.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

point_cloud_destroy::point_cloud_destroy() : AsynchronousMethod("point_cloud_destroy") {}

Json::Value point_cloud_destroy::params(const velmarine::PointCloudID& pointCloud) {
    Json::Value json(Json::objectValue);
    // A null under this key means the caller passed an id that was not valid.
    json[params::kPointCloudId] = detail::idJson(pointCloud);
    return json;
}

void point_cloud_destroy::invoke(JsonRpc& jsonRpc, const velmarine::PointCloudID& pointCloud) {
    AsynchronousMethod::invoke(jsonRpc, params(pointCloud));
}

}  // namespace methods
}  // namespace brindlex
