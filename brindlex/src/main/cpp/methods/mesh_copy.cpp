/*
 * Issues the mesh_copy request from two mesh ids, source and destination.
 */
#include "brindlex/methods/mesh_copy.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

mesh_copy::mesh_copy() : AsynchronousMethod("mesh_copy") {}

// Both ids have the same type, so swapped arguments would compile; the first goes under kMeshId,
// the second under kDestinationMeshId.
Json::Value mesh_copy::params(const velmarine::MeshID& mesh, const velmarine::MeshID& destination) {
    Json::Value json(Json::objectValue);
    json[params::kMeshId] = detail::idJson(mesh);
    json[params::kDestinationMeshId] = detail::idJson(destination);
    return json;
}

void mesh_copy::invoke(JsonRpc& jsonRpc, const velmarine::MeshID& mesh,
                       const velmarine::MeshID& destination) {
    AsynchronousMethod::invoke(jsonRpc, params(mesh, destination));
}

}  // namespace methods
}  // namespace brindlex
