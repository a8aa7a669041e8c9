/*
 * Sends the coarse alignment request for a point cloud. The Parameters struct contributes only its
 * point cloud id to the JSON object that invoke forwards.
 */
#include "brindlex/methods/point_cloud_coarse_alignment.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

point_cloud_coarse_alignment::point_cloud_coarse_alignment()
    : AsynchronousMethod("point_cloud_coarse_alignment") {}

Json::Value point_cloud_coarse_alignment::params(const Parameters& parameters) {
    Json::Value json(Json::objectValue);
    // An invalid id is written as null, not skipped.
    json[params::kPointCloudId] = detail::idJson(parameters.pointCloud);
    return json;
}

void point_cloud_coarse_alignment::invoke(JsonRpc& jsonRpc, const Parameters& parameters) {
    AsynchronousMethod::invoke(jsonRpc, params(parameters));
}

}  // namespace methods
}  // namespace brindlex
