/*
 * Sends the savecalibration request, which pairs a machine with an output path, through the
 * asynchronous base class.
 */
#include "brindlex/methods/savecalibration.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

savecalibration::savecalibration() : AsynchronousMethod("savecalibration") {}

Json::Value savecalibration::params(const MachineName& machine, const OutputPath& outputPath) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine.name();
    // The path comes from a tagged type, so it needs unwrapping by taggedJson, unlike the plain
    // machine name.
    json[params::kOutputPath] = detail::taggedJson(outputPath);
    return json;
}

void savecalibration::invoke(JsonRpc& jsonRpc, const MachineName& machine,
                             const OutputPath& outputPath) {
    AsynchronousMethod::invoke(jsonRpc, params(machine, outputPath));
}

}  // namespace methods
}  // namespace brindlex
