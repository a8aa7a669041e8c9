/*
 * Issues the loadcalibration request from a machine and an input path.
 */
#include "brindlex/methods/loadcalibration.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

loadcalibration::loadcalibration() : AsynchronousMethod("loadcalibration") {}

// The input path goes through taggedJson, and the machine is sent by name alone, which is empty
// for an invalid MachineName.
Json::Value loadcalibration::params(const MachineName& machine, const InputPath& inputPath) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine.name();
    json[params::kInputPath] = detail::taggedJson(inputPath);
    return json;
}

void loadcalibration::invoke(JsonRpc& jsonRpc, const MachineName& machine,
                             const InputPath& inputPath) {
    AsynchronousMethod::invoke(jsonRpc, params(machine, inputPath));
}

}  // namespace methods
}  // namespace brindlex
