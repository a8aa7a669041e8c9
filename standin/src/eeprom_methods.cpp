// The onboard preferences of the simulated service's machines.

#include "method_handlers.h"
#include "param_keys.h"
#include "request_params.h"
#include "service_model.h"
#include "wire.h"

namespace standin::methods {

namespace {

using namespace keys;

// The stored preferences of the attached machine the call names; refuses
// machines without a map and busy ones.
Json::Value& eepromOf(ServiceModel& service, const MethodCall& call) {
    const Json::Value* printer =
        service.requireAttached(request::text(call.params, kMachineName, call.method));
    const std::string name = (*printer)["name"].asString();
    if (service.factoryEeprom().isNull()) {
        throw ServiceFault(kServiceError, "MissingEepromMapError",
                           "no onboard-preference map for the firmware of " + name);
    }
    if (service.printerHasActiveJob(name)) {
        throw ServiceFault(kServiceError, "PrinterThreadNotIdleError",
                           "the machine is busy with another job");
    }
    return service.eeprom(name);
}

}  // namespace

Json::Value readEeprom(ServiceModel& service, const MethodCall& call) {
    return eepromOf(service, call);
}

Json::Value writeEeprom(ServiceModel& service, const MethodCall& call) {
    const Json::Value& map = request::object(call.params, kEepromMap, call.method);
    eepromOf(service, call)["eeprom_map"] = map;
    return Json::Value();
}

Json::Value resetEepromCompletely(ServiceModel& service, const MethodCall& call) {
    eepromOf(service, call) = service.factoryEeprom();
    return Json::Value();
}

}  // namespace standin::methods
