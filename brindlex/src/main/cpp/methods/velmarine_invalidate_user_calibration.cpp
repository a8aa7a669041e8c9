/*
 * Asks for the user calibration of one machine to be invalidated, with the machine name as the
 * only argument.
 */
#include "brindlex/methods/velmarine_invalidate_user_calibration.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

velmarine_invalidate_user_calibration::velmarine_invalidate_user_calibration()
    : AsynchronousMethod("velmarine_invalidate_user_calibration") {}

Json::Value velmarine_invalidate_user_calibration::params(const MachineName& machine) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine.name();
    return json;
}

void velmarine_invalidate_user_calibration::invoke(JsonRpc& jsonRpc, const MachineName& machine) {
    // The qualified call goes straight to the base class version, which takes the finished JSON
    // object.
    AsynchronousMethod::invoke(jsonRpc, params(machine));
}

}  // namespace methods
}  // namespace brindlex
