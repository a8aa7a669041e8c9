/*
 * Sends the fine alignment request for a point cloud, copying the id and the sampling and
 * iteration limits from the Parameters struct into one object.
 */
#include "brindlex/methods/point_cloud_fine_alignment.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

point_cloud_fine_alignment::point_cloud_fine_alignment()
    : AsynchronousMethod("point_cloud_fine_alignment") {}

Json::Value point_cloud_fine_alignment::params(const Parameters& parameters) {
    Json::Value json(Json::objectValue);
    json[params::kPointCloudId] = detail::idJson(parameters.pointCloud);
    // These values are forwarded without range checks. A floating-point one is widened to double
    // by taggedJson, while other types keep their own.
    json[params::kSampleRate] = detail::taggedJson(parameters.sampleRate);
    json[params::kMaxSamples] = detail::taggedJson(parameters.maxSamples);
    json[params::kInlierRatio] = detail::taggedJson(parameters.inlierRatio);
    json[params::kMaxIterations] = detail::taggedJson(parameters.maxIterations);
    return json;
}

void point_cloud_fine_alignment::invoke(JsonRpc& jsonRpc, const Parameters& parameters) {
    AsynchronousMethod::invoke(jsonRpc, params(parameters));
}

}  // namespace methods
}  // namespace brindlex
