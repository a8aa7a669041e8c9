/*
 * Issues the getmachineversions request for a machine and a product id.
 */
#include "brindlex/methods/getmachineversions.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

getmachineversions::getmachineversions() : AsynchronousMethod("getmachineversions") {}

// Takes the machine as a plain string, as downloadfirmware does, and writes both entries without
// checking them.
Json::Value getmachineversions::params(const std::string& machine, int productId) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine;
    json[params::kProductId] = productId;
    return json;
}

void getmachineversions::invoke(JsonRpc& jsonRpc, const std::string& machine, int productId) {
    AsynchronousMethod::invoke(jsonRpc, params(machine, productId));
}

}  // namespace methods
}  // namespace brindlex
