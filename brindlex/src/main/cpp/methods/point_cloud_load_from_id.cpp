/*
 * Requests a copy from one side of a source point cloud to a side of a destination point cloud.
 * params writes the four arguments into one object that invoke forwards.
 */
#include "brindlex/methods/point_cloud_load_from_id.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

point_cloud_load_from_id::point_cloud_load_from_id()
    : AsynchronousMethod("point_cloud_load_from_id") {}

Json::Value point_cloud_load_from_id::params(const velmarine::PointCloudID& source,
                                             const Side& sourceSide,
                                             const velmarine::PointCloudID& destination,
                                             const Side& destinationSide) {
    Json::Value json(Json::objectValue);
    // The source uses the plain id and side keys, while the destination has keys of its own. Both
    // ids share one type, as do both sides, so swapped arguments would still compile and reverse
    // the copy.
    json[params::kPointCloudId] = detail::idJson(source);
    json[params::kSide] = detail::taggedJson(sourceSide);
    json[params::kDestinationPointCloudId] = detail::idJson(destination);
    json[params::kDestinationSide] = detail::taggedJson(destinationSide);
    return json;
}

void point_cloud_load_from_id::invoke(JsonRpc& jsonRpc, const velmarine::PointCloudID& source,
                                      const Side& sourceSide,
                                      const velmarine::PointCloudID& destination,
                                      const Side& destinationSide) {
    AsynchronousMethod::invoke(jsonRpc, params(source, sourceSide, destination, destinationSide));
}

}  // namespace methods
}  // namespace brindlex
