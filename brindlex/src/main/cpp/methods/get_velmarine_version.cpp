/*
 * Issues the get_velmarine_version request, whose only parameter is the machine's name.
 */
#include "brindlex/methods/get_velmarine_version.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

get_velmarine_version::get_velmarine_version() : AsynchronousMethod("get_velmarine_version") {}

// The name is wrapped in an object under its key, not sent bare; an invalid machine yields an
// empty string.
Json::Value get_velmarine_version::params(const MachineName& machine) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine.name();
    return json;
}

void get_velmarine_version::invoke(JsonRpc& jsonRpc, const MachineName& machine) {
    AsynchronousMethod::invoke(jsonRpc, params(machine));
}

}  // namespace methods
}  // namespace brindlex
