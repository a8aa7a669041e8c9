/*
 * Packs a mesh id into a JSON object and passes it to the asynchronous base class, which is
 * constructed with the method name.
 */
#include "brindlex/methods/mesh_destroy.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

mesh_destroy::mesh_destroy() : AsynchronousMethod("mesh_destroy") {}

Json::Value mesh_destroy::params(const velmarine::MeshID& mesh) {
    Json::Value json(Json::objectValue);
    // An invalid id leaves the key in place with a null value.
    json[params::kMeshId] = detail::idJson(mesh);
    return json;
}

void mesh_destroy::invoke(JsonRpc& jsonRpc, const velmarine::MeshID& mesh) {
    AsynchronousMethod::invoke(jsonRpc, params(mesh));
}

}  // namespace methods
}  // namespace brindlex
