/*
 * Issues the downloadfirmware request for a machine, a product id and a firmware version.
 */
#include "brindlex/methods/downloadfirmware.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

downloadfirmware::downloadfirmware() : AsynchronousMethod("downloadfirmware") {}

// The machine is a plain string here, not a MachineName, and is copied into the request unchanged.
// The version is sent as the text from str().
Json::Value downloadfirmware::params(const std::string& machine, int productId,
                                     const FirmwareVersion& version) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine;
    json[params::kProductId] = productId;
    json[params::kVersion] = version.str();
    return json;
}

void downloadfirmware::invoke(JsonRpc& jsonRpc, const std::string& machine, int productId,
                              const FirmwareVersion& version) {
    AsynchronousMethod::invoke(jsonRpc, params(machine, productId, version));
}

}  // namespace methods
}  // namespace brindlex
