/*
 * Issues the getuploadablemachines request, which takes no arguments.
 */
#include "brindlex/methods/getuploadablemachines.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

getuploadablemachines::getuploadablemachines() : AsynchronousMethod("getuploadablemachines") {}

void getuploadablemachines::invoke(JsonRpc& jsonRpc) {
    // Sends an empty object, {}, where a default Json::Value would be null.
    AsynchronousMethod::invoke(jsonRpc, Json::Value(Json::objectValue));
}

}  // namespace methods
}  // namespace brindlex
