/*
 * Starts the point_cloud_create call, which carries no arguments.
 */
#include "brindlex/methods/point_cloud_create.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

point_cloud_create::point_cloud_create() : AsynchronousMethod("point_cloud_create") {}

void point_cloud_create::invoke(JsonRpc& jsonRpc) {
    // Passes an empty object {}, since a default Json::Value would be null.
    AsynchronousMethod::invoke(jsonRpc, Json::Value(Json::objectValue));
}

}  // namespace methods
}  // namespace brindlex
