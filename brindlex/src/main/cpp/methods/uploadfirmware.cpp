/*
 * Sends the uploadfirmware request, which names the target machine and the firmware path, through
 * the asynchronous base class.
 */
#include "brindlex/methods/uploadfirmware.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

uploadfirmware::uploadfirmware() : AsynchronousMethod("uploadfirmware") {}

Json::Value uploadfirmware::params(const MachineName& machine, const std::string& firmwarePath) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine.name();
    // Only the path text is sent; the firmware file is neither opened nor checked for existence
    // here.
    json[params::kFirmwarePath] = firmwarePath;
    return json;
}

void uploadfirmware::invoke(JsonRpc& jsonRpc, const MachineName& machine,
                            const std::string& firmwarePath) {
    AsynchronousMethod::invoke(jsonRpc, params(machine, firmwarePath));
}

}  // namespace methods
}  // namespace brindlex
