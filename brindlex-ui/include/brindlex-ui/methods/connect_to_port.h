#pragma once

#include <brindlex-ui/methods/method_wrapper.h>
#include <brindlex/methods/connect_to_port.h>

namespace brindlex::methods::qt {

// Connects the machine on a port: connected(name) with the machine's key, or failed(). Its result:
// a printer object with the machine's key as "name".
void deliverMachineName(ConnectToPortQObject& half, const Json::Value& result);
using ConnectToPort = MethodWrapper<methods::connect_to_port, deliverMachineName>;

}  // namespace brindlex::methods::qt
