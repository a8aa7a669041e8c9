/*
 * Sends the point_cloud_process request. The Parameters struct supplies the cloud id together with
 * grid, smoothing and outlier settings, which params copies to keys before invoke passes them to
 * the base class.
 */
#include "brindlex/methods/point_cloud_process.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

point_cloud_process::point_cloud_process() : AsynchronousMethod("point_cloud_process") {}

Json::Value point_cloud_process::params(const Parameters& parameters) {
    Json::Value json(Json::objectValue);
    json[params::kPointCloudId] = detail::idJson(parameters.pointCloud);
    json[params::kGridSize] = detail::taggedJson(parameters.gridSize);
    // This neighbour count and the smoothing one below are separate settings under separate keys.
    json[params::kNearestNeighbors] = detail::taggedJson(parameters.nearestNeighbors);
    json[params::kAdaptiveSigma] = detail::taggedJson(parameters.adaptiveSigma);
    json[params::kSmoothingNearestNeighbors] =
        detail::taggedJson(parameters.smoothingNearestNeighbors);
    json[params::kSmoothingIterations] = detail::taggedJson(parameters.smoothingIterations);
    json[params::kFixedCutoffPercent] = detail::taggedJson(parameters.fixedCutoffPercent);
    // The flag does not affect what is sent: the other settings are included whether it is true or
    // false.
    json[params::kRemoveOutliers] = detail::taggedJson(parameters.removeOutliers);
    return json;
}

void point_cloud_process::invoke(JsonRpc& jsonRpc, const Parameters& parameters) {
    AsynchronousMethod::invoke(jsonRpc, params(parameters));
}

}  // namespace methods
}  // namespace brindlex
