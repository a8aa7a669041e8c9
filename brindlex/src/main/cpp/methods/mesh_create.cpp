/*
 * Issues the mesh_create request, which takes no arguments.
 */
#include "brindlex/methods/mesh_create.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

mesh_create::mesh_create() : AsynchronousMethod("mesh_create") {}

void mesh_create::invoke(JsonRpc& jsonRpc) {
    // The parameters are an empty object, not null.
    AsynchronousMethod::invoke(jsonRpc, Json::Value(Json::objectValue));
}

}  // namespace methods
}  // namespace brindlex
