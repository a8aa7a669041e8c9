/*
 * Requests that a mesh be written to an output path, with params building the arguments and invoke
 * handing them to the base class.
 */
#include "brindlex/methods/mesh_save.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

mesh_save::mesh_save() : AsynchronousMethod("mesh_save") {}

Json::Value mesh_save::params(const velmarine::MeshID& mesh, const OutputPath& outputPath) {
    Json::Value json(Json::objectValue);
    json[params::kMeshId] = detail::idJson(mesh);
    // The path is only passed along as a value; no file is opened here.
    json[params::kOutputPath] = detail::taggedJson(outputPath);
    return json;
}

void mesh_save::invoke(JsonRpc& jsonRpc, const velmarine::MeshID& mesh,
                       const OutputPath& outputPath) {
    AsynchronousMethod::invoke(jsonRpc, params(mesh, outputPath));
}

}  // namespace methods
}  // namespace brindlex
