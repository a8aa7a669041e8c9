/*
 * Requests a crop of one side of a point cloud to a bounding cylinder given by top, bottom and
 * radius. params maps the typed arguments to keys, and invoke passes the object to the base class.
 */
#include "brindlex/methods/point_cloud_crop.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

point_cloud_crop::point_cloud_crop() : AsynchronousMethod("point_cloud_crop") {}

Json::Value point_cloud_crop::params(const velmarine::PointCloudID& pointCloud, const Side& side,
                                     const BoundingCylinderTop& top,
                                     const BoundingCylinderBottom& bottom,
                                     const BoundingCylinderRadius& radius) {
    Json::Value json(Json::objectValue);
    json[params::kPointCloudId] = detail::idJson(pointCloud);
    json[params::kSide] = detail::taggedJson(side);
    // Top, bottom and radius are separate parameter types in the signature, and each goes under
    // its own key. Nothing here checks that top lies above bottom or that the radius is positive.
    json[params::kBoundingCylinderTop] = detail::taggedJson(top);
    json[params::kBoundingCylinderBottom] = detail::taggedJson(bottom);
    json[params::kBoundingCylinderRadius] = detail::taggedJson(radius);
    return json;
}

void point_cloud_crop::invoke(JsonRpc& jsonRpc, const velmarine::PointCloudID& pointCloud,
                              const Side& side, const BoundingCylinderTop& top,
                              const BoundingCylinderBottom& bottom,
                              const BoundingCylinderRadius& radius) {
    AsynchronousMethod::invoke(jsonRpc, params(pointCloud, side, top, bottom, radius));
}

}  // namespace methods
}  // namespace brindlex
