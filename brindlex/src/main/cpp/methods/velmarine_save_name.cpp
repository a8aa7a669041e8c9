/*
 * Sends a new name for a machine through the asynchronous base class, with params building the
 * two-entry argument object.
 */
#include "brindlex/methods/velmarine_save_name.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

velmarine_save_name::velmarine_save_name() : AsynchronousMethod("velmarine_save_name") {}

Json::Value velmarine_save_name::params(const MachineName& machine, const std::string& name) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine.name();
    // Kept apart from the machine name above: that one selects the machine, this one is the value
    // to save.
    json[params::kName] = name;
    return json;
}

void velmarine_save_name::invoke(JsonRpc& jsonRpc, const MachineName& machine,
                                 const std::string& name) {
    AsynchronousMethod::invoke(jsonRpc, params(machine, name));
}

}  // namespace methods
}  // namespace brindlex
