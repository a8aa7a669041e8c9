/*
 * Issues the captureimage request, combining machine, exposure, laser and output path in one JSON
 * object for the asynchronous base class.
 */
#include "brindlex/methods/captureimage.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

captureimage::captureimage() : AsynchronousMethod("captureimage") {}

// Exposure and output path share the taggedJson conversion. The laser is sent as the enum's
// integer value, so its numbering is part of the request format.
Json::Value captureimage::params(const MachineName& machine, const Exposure& exposure,
                                 velmarine::Laser laser, const OutputPath& outputPath) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine.name();
    json[params::kExposure] = detail::taggedJson(exposure);
    json[params::kLaser] = static_cast<int>(laser);
    json[params::kOutputPath] = detail::taggedJson(outputPath);
    return json;
}

void captureimage::invoke(JsonRpc& jsonRpc, const MachineName& machine, const Exposure& exposure,
                          velmarine::Laser laser, const OutputPath& outputPath) {
    AsynchronousMethod::invoke(jsonRpc, params(machine, exposure, laser, outputPath));
}

}  // namespace methods
}  // namespace brindlex
