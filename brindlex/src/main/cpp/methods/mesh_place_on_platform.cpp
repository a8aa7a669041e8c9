/*
 * Sends the mesh_place_on_platform request, whose single argument is the mesh id; invoke gets the
 * object from params and leaves the sending to the base class.
 */
#include "brindlex/methods/mesh_place_on_platform.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

mesh_place_on_platform::mesh_place_on_platform() : AsynchronousMethod("mesh_place_on_platform") {}

Json::Value mesh_place_on_platform::params(const velmarine::MeshID& mesh) {
    Json::Value json(Json::objectValue);
    // No check stops an invalid id; it goes out as null.
    json[params::kMeshId] = detail::idJson(mesh);
    return json;
}

void mesh_place_on_platform::invoke(JsonRpc& jsonRpc, const velmarine::MeshID& mesh) {
    AsynchronousMethod::invoke(jsonRpc, params(mesh));
}

}  // namespace methods
}  // namespace brindlex
