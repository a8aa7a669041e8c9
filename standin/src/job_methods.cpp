// The job methods of the simulated service.

#include "method_handlers.h"
#include "request_params.h"
#include "service_model.h"

namespace standin::methods {

Json::Value getjobs(ServiceModel& service, const MethodCall&) { return service.jobs(); }

Json::Value canceljob(ServiceModel& service, const MethodCall& call) {
    service.cancelJob(request::integer(call.params, "id", call.method));
    return Json::Value();
}

}  // namespace standin::methods
