/*
 * Issues the capture_image_auto_exposure request from a machine and an output path; unlike
 * captureimage, it sends neither exposure nor laser.
 */
#include "brindlex/methods/capture_image_auto_exposure.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

capture_image_auto_exposure::capture_image_auto_exposure()
    : AsynchronousMethod("capture_image_auto_exposure") {}

// The output path is converted by the shared taggedJson helper, while the machine contributes only
// its name, without its validity flag.
Json::Value capture_image_auto_exposure::params(const MachineName& machine,
                                                const OutputPath& outputPath) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine.name();
    json[params::kOutputPath] = detail::taggedJson(outputPath);
    return json;
}

void capture_image_auto_exposure::invoke(JsonRpc& jsonRpc, const MachineName& machine,
                                         const OutputPath& outputPath) {
    AsynchronousMethod::invoke(jsonRpc, params(machine, outputPath));
}

}  // namespace methods
}  // namespace brindlex
