// The handshake and the records of the simulated service.

#include "method_handlers.h"
#include "param_keys.h"
#include "request_params.h"
#include "service_model.h"

namespace standin::methods {

// Answers with fixed text and uses neither the service nor the params, so the reply is the same in
// any state.
Json::Value hello(ServiceModel&, const MethodCall&) {
    Json::Value reply(Json::objectValue);
    reply["service"] = "brindlex-standin";
    reply["version"] = "1.0";
    return reply;
}

Json::Value getports(ServiceModel& service, const MethodCall&) { return service.ports(); }

Json::Value getprinters(ServiceModel& service, const MethodCall&) { return service.printers(); }

// The port name is read before connectPort() runs, and what that returns becomes the reply.
Json::Value connect(ServiceModel& service, const MethodCall& call) {
    return service.connectPort(request::text(call.params, keys::kPortName, call.method));
}

}  // namespace standin::methods
