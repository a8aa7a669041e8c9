/*
 * Issues the connect_to_port request, addressed by port name instead of machine name.
 */
#include "brindlex/methods/connect_to_port.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

connect_to_port::connect_to_port() : AsynchronousMethod("connect_to_port") {}

// The flag is stored as a JSON boolean, and both entries are written even when persistent is false
// or the name is empty.
Json::Value connect_to_port::params(const std::string& portName, bool persistent) {
    Json::Value json(Json::objectValue);
    json[params::kPortName] = portName;
    json[params::kPersistent] = persistent;
    return json;
}

void connect_to_port::invoke(JsonRpc& jsonRpc, const std::string& portName, bool persistent) {
    AsynchronousMethod::invoke(jsonRpc, params(portName, persistent));
}

}  // namespace methods
}  // namespace brindlex
