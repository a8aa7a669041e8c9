/*
 * Requests that a point cloud be saved to an output path; invoke builds the arguments with params
 * and gives them to the base class.
 */
#include "brindlex/methods/point_cloud_save.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

point_cloud_save::point_cloud_save() : AsynchronousMethod("point_cloud_save") {}

Json::Value point_cloud_save::params(const velmarine::PointCloudID& pointCloud,
                                     const OutputPath& outputPath) {
    Json::Value json(Json::objectValue);
    // The id is not checked before sending, so an invalid one is sent as null beside the path.
    json[params::kPointCloudId] = detail::idJson(pointCloud);
    json[params::kOutputPath] = detail::taggedJson(outputPath);
    return json;
}

void point_cloud_save::invoke(JsonRpc& jsonRpc, const velmarine::PointCloudID& pointCloud,
                              const OutputPath& outputPath) {
    AsynchronousMethod::invoke(jsonRpc, params(pointCloud, outputPath));
}

}  // namespace methods
}  // namespace brindlex
