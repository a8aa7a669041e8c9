/*
 * Asks for the camera device path belonging to a machine. The request holds just the machine name,
 * built by params and forwarded by invoke.
 */
#include "brindlex/methods/velmarine_camera_device_path.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

velmarine_camera_device_path::velmarine_camera_device_path()
    : AsynchronousMethod("velmarine_camera_device_path") {}

Json::Value velmarine_camera_device_path::params(const MachineName& machine) {
    Json::Value json(Json::objectValue);
    // The name is copied as it is, even if empty.
    json[params::kMachineName] = machine.name();
    return json;
}

void velmarine_camera_device_path::invoke(JsonRpc& jsonRpc, const MachineName& machine) {
    AsynchronousMethod::invoke(jsonRpc, params(machine));
}

}  // namespace methods
}  // namespace brindlex
