/*
 * Turns a machine and a list of input paths into a calibrateturntable request, which the
 * asynchronous base class invokes.
 */
#include "brindlex/methods/calibrateturntable.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

calibrateturntable::calibrateturntable() : AsynchronousMethod("calibrateturntable") {}

// The paths go through the shared array helper, and the machine is reduced to its name, which is
// empty for an invalid MachineName.
Json::Value calibrateturntable::params(const MachineName& machine,
                                       const std::vector<std::string>& inputPaths) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine.name();
    json[params::kInputPaths] = detail::stringArray(inputPaths);
    return json;
}

void calibrateturntable::invoke(JsonRpc& jsonRpc, const MachineName& machine,
                                const std::vector<std::string>& inputPaths) {
    AsynchronousMethod::invoke(jsonRpc, params(machine, inputPaths));
}

}  // namespace methods
}  // namespace brindlex
