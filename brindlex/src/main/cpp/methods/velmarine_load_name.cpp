/*
 * Sends the velmarine_load_name request for a machine, whose name is the single entry in the
 * argument object.
 */
#include "brindlex/methods/velmarine_load_name.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

velmarine_load_name::velmarine_load_name() : AsynchronousMethod("velmarine_load_name") {}

Json::Value velmarine_load_name::params(const MachineName& machine) {
    Json::Value json(Json::objectValue);
    // This is the machine's own name, used to select it.
    json[params::kMachineName] = machine.name();
    return json;
}

void velmarine_load_name::invoke(JsonRpc& jsonRpc, const MachineName& machine) {
    AsynchronousMethod::invoke(jsonRpc, params(machine));
}

}  // namespace methods
}  // namespace brindlex
