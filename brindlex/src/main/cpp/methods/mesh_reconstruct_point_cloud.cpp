/*
 * Turns a Parameters struct into the request for rebuilding a mesh from a point cloud. Both ids
 * and the tuning values are copied under their keys, and invoke forwards the result to the base
 * class.
 */
#include "brindlex/methods/mesh_reconstruct_point_cloud.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

mesh_reconstruct_point_cloud::mesh_reconstruct_point_cloud()
    : AsynchronousMethod("mesh_reconstruct_point_cloud") {}

Json::Value mesh_reconstruct_point_cloud::params(const Parameters& parameters) {
    Json::Value json(Json::objectValue);
    // Only namespaces and types are looked up before ::, so params here is the scope that holds
    // the keys, not this method.
    json[params::kMeshId] = detail::idJson(parameters.mesh);
    json[params::kPointCloudId] = detail::idJson(parameters.pointCloud);
    // The depth limits are copied as given, with no check that minimum is below maximum.
    json[params::kMinOctreeDepth] = detail::taggedJson(parameters.minOctreeDepth);
    json[params::kMaxOctreeDepth] = detail::taggedJson(parameters.maxOctreeDepth);
    json[params::kSolverDivide] = detail::taggedJson(parameters.solverDivide);
    json[params::kIsoDivide] = detail::taggedJson(parameters.isoDivide);
    json[params::kMinSamples] = detail::taggedJson(parameters.minSamples);
    json[params::kScale] = detail::taggedJson(parameters.scale);
    json[params::kMakeManifold] = detail::taggedJson(parameters.makeManifold);
    return json;
}

void mesh_reconstruct_point_cloud::invoke(JsonRpc& jsonRpc, const Parameters& parameters) {
    AsynchronousMethod::invoke(jsonRpc, params(parameters));
}

}  // namespace methods
}  // namespace brindlex
