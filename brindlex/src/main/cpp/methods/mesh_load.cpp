/*
 * Requests that a mesh be loaded from an input path: params builds the argument object and invoke
 * passes it on to the base class.
 */
#include "brindlex/methods/mesh_load.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

mesh_load::mesh_load() : AsynchronousMethod("mesh_load") {}

Json::Value mesh_load::params(const velmarine::MeshID& mesh, const InputPath& inputPath) {
    Json::Value json(Json::objectValue);
    // An invalid mesh id becomes null here, and the request is still sent.
    json[params::kMeshId] = detail::idJson(mesh);
    json[params::kInputPath] = detail::taggedJson(inputPath);
    return json;
}

void mesh_load::invoke(JsonRpc& jsonRpc, const velmarine::MeshID& mesh,
                       const InputPath& inputPath) {
    AsynchronousMethod::invoke(jsonRpc, params(mesh, inputPath));
}

}  // namespace methods
}  // namespace brindlex
