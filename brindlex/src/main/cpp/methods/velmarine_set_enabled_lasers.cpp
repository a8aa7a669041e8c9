/*
 * Sends the laser selection for a machine. params stores the machine name and the laser value, and
 * invoke passes them to the base class.
 */
#include "brindlex/methods/velmarine_set_enabled_lasers.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

velmarine_set_enabled_lasers::velmarine_set_enabled_lasers()
    : AsynchronousMethod("velmarine_set_enabled_lasers") {}

Json::Value velmarine_set_enabled_lasers::params(const MachineName& machine,
                                                 velmarine::Laser laser) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine.name();
    // The cast sends the underlying number, the same form that scan uses under this key, so the
    // two should change together.
    json[params::kLaser] = static_cast<int>(laser);
    return json;
}

void velmarine_set_enabled_lasers::invoke(JsonRpc& jsonRpc, const MachineName& machine,
                                          velmarine::Laser laser) {
    AsynchronousMethod::invoke(jsonRpc, params(machine, laser));
}

}  // namespace methods
}  // namespace brindlex
