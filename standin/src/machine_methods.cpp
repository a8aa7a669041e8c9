// Motion, heating and the connection of the simulated service's machines.

#include "method_handlers.h"
#include "param_keys.h"
#include "request_params.h"
#include "service_model.h"
#include "wire.h"

namespace standin::methods {

namespace {

using namespace keys;
using request::integer;
using request::invalidParams;
using request::text;

}  // namespace

// Starts no job itself: the answer is null as soon as the machine name is read and
// requireAttached() returns.
Json::Value home(ServiceModel& service, const MethodCall& call) {
    service.requireAttached(text(call.params, kMachineName, call.method));
    return Json::Value();
}

Json::Value quorCalibration(ServiceModel& service, const MethodCall& call) {
    service.requireAttached(text(call.params, kMachineName, call.method));
    return Json::Value();
}

Json::Value jog(ServiceModel& service, const MethodCall& call) {
    Json::Value* printer = service.requireAttached(text(call.params, kMachineName, call.method));
    const int axis = integer(call.params, kAxis, call.method);
    // Amount and feedrate are read just for their type checks; the values are dropped, and the job
    // below is the same for any distance or speed.
    integer(call.params, kAmount, call.method);
    integer(call.params, kFeedrate, call.method);
    if (axis < 0) {
        invalidParams(call.method, "the axis must not be negative");
    }
    // Checked before startJob(), so a refused jog adds no job.
    if (service.printerHasActiveJob((*printer)["name"].asString())) {
        throw ServiceFault(kServiceError, "PrinterThreadNotIdleError",
                           "the machine is busy with another job");
    }
    JobPlan plan;
    plan.passes = {"Moving"};
    Json::Value result(Json::objectValue);
    result["id"] = service.startJob("JOG_JOB", "jog", printer, call.now, plan);
    return result;
}

Json::Value setToolheadTemperature(ServiceModel& service, const MethodCall& call) {
    Json::Value* printer = service.requireAttached(text(call.params, kMachineName, call.method));
    const int toolhead = integer(call.params, kToolhead, call.method);
    const int temperature = integer(call.params, kTemperature, call.method);
    // Toolheads count from 0: a machine with two accepts 0 and 1 and refuses 2.
    if (toolhead < 0 || toolhead >= (*printer)["numberOfToolheads"].asInt()) {
        invalidParams(call.method, "the machine has no toolhead " + std::to_string(toolhead));
    }
    if (temperature < 0 || temperature > 300) {
        invalidParams(call.method, "the temperature must lie between 0 and 300");
    }
    Json::Value& targets = (*printer)["toolhead_target_temperature"];
    if (!targets.isArray()) {
        targets = Json::Value(Json::arrayValue);
    }
    // Missing entries are filled with 0 up to the wanted index. Setting toolhead 1 to 210 on an
    // empty array gives [0, 0] here and [0, 210] after the assignment.
    while (targets.size() <= static_cast<Json::ArrayIndex>(toolhead)) {
        targets.append(0);
    }
    targets[toolhead] = temperature;
    // Emitted after the assignment, so the object passed on already holds the new target.
    service.emit("printerchanged", *printer);
    service.armTemperatures(call.now);
    return Json::Value();
}

// "port_name" names a port or, as the control panel sends it, the attached
// machine itself.
Json::Value disconnect(ServiceModel& service, const MethodCall& call) {
    const std::string name = text(call.params, kPortName, call.method);
    // The name is tried as an attached machine first, so a machine wins over a port of the same
    // name.
    if (Json::Value* printer = service.attachedPrinter(name)) {
        service.disconnectPrinter(*printer);
        return Json::Value();
    }
    if (!service.hasPort(name)) {
        throw ServiceFault(kServiceError, "UnknownPortError", "no port or machine named " + name);
    }
    // A known port with no machine on it is not an error: nothing is disconnected and the answer
    // is still null.
    if (Json::Value* printer = service.printerOnPort(name)) {
        service.disconnectPrinter(*printer);
    }
    return Json::Value();
}

}  // namespace standin::methods
