// The onboard preferences of the simulated service's machines.

#include "method_handlers.h"
#include "param_keys.h"
#include "request_params.h"
#include "service_model.h"
#include "wire.h"

#include <cstring>
#include <limits>

namespace standin::methods {

namespace {

using namespace keys;

const Json::Value* member(const Json::Value& object, const char* name) {
    return object.isObject() ? object.find(name, name + std::strlen(name)) : nullptr;
}

// The stored preferences of the attached machine the call names. Refuses a
// machine that is not ready (busy with a print or a move, or in any state
// but IDLE) and one whose firmware has no map.
Json::Value& eepromOf(ServiceModel& service, const MethodCall& call) {
    Json::Value* printer =
        service.requireAttached(request::text(call.params, kMachineName, call.method));
    const std::string name = (*printer)["name"].asString();
    const std::string state = (*printer)["state"].asString();
    if (service.printerHasActiveJob(name) || state != "IDLE") {
        throw ServiceFault(kServiceError, "MachineStateException",
                           "the machine is not ready for its onboard preferences (" + state + ")");
    }
    if (service.factoryEeprom().isNull()) {
        throw ServiceFault(kServiceError, "MissingEepromMapError",
                           "no onboard-preference map for the firmware of " + name);
    }
    return service.eeprom(name);
}

bool isInteger(const Json::Value& v) {
    return v.type() == Json::intValue || v.type() == Json::uintValue;
}

// Whether a value fits the EEPROM field its type code describes.
bool fits(const Json::Value& v, char code, bool fixedPoint) {
    const auto inRange = [&v](Json::Int64 low, Json::Int64 high) {
        return isInteger(v) &&
               (v.type() == Json::uintValue ? v.asLargestUInt() <= Json::UInt64(high)
                                            : v.asLargestInt() >= low && v.asLargestInt() <= high);
    };
    switch (code) {
        case 'B':
            return inRange(0, 255);
        case 'b':
            return inRange(-128, 127);
        case 'H':
            // A fixed-point field holds a signed whole part and 1/256ths.
            return fixedPoint ? v.isNumeric() && v.asDouble() >= -128.0 && v.asDouble() < 128.0
                              : inRange(0, 65535);
        case 'h':
            return inRange(-32768, 32767);
        case 'I':
            return inRange(0, 4294967295LL);
        case 'i':
            return inRange(-2147483648LL, 2147483647LL);
        case 'q':
            return isInteger(v) && v.isInt64();
        case 'f':
        case 'd':
            return v.isNumeric() && !v.isBool();
        case 's':
            return v.isString();
        default:
            return false;
    }
}

// Takes the written values of every setting of `stored` from `written`, the
// map in the form the client sends (entries by name, sections with a
// "sub_map"). The descriptions stay the service's own. Refuses a written map
// that lacks a setting or whose values do not fit the fields.
void takeValues(Json::Value& stored, const Json::Value& written, const std::string& path,
                const std::string& method) {
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const std::string where = path.empty() ? it.name() : path + "/" + it.name();
        Json::Value& entry = *it;
        const Json::Value* given = member(written, it.name().c_str());
        const Json::Value* type = member(entry, "type");
        const Json::Value* subMap = member(entry, "sub_map");
        if (type != nullptr && type->isString() && member(entry, "value") != nullptr) {
            const Json::Value* values = given != nullptr ? member(*given, "value") : nullptr;
            const std::string codes = type->asString();
            if (values == nullptr || !values->isArray() || values->size() != codes.size()) {
                request::invalidParams(method, "eeprom_map: " + where + " needs " +
                                                   std::to_string(codes.size()) + " values");
            }
            const Json::Value* fixed = member(entry, "floating_point");
            const bool fixedPoint = fixed != nullptr && *fixed == Json::Value("True");
            for (Json::ArrayIndex i = 0; i < values->size(); ++i) {
                if (!fits((*values)[i], codes[i], fixedPoint)) {
                    request::invalidParams(method, "eeprom_map: " + where + " value " +
                                                       std::to_string(i) + " does not fit type " +
                                                       codes[i]);
                }
            }
            entry["value"] = *values;
        } else if (subMap != nullptr && subMap->isObject()) {
            const Json::Value* givenSub = given != nullptr ? member(*given, "sub_map") : nullptr;
            if (givenSub == nullptr || !givenSub->isObject()) {
                request::invalidParams(method, "eeprom_map: section " + where + " is missing");
            }
            takeValues(entry["sub_map"], *givenSub, where, method);
        }
    }
}

}  // namespace

Json::Value readEeprom(ServiceModel& service, const MethodCall& call) {
    return eepromOf(service, call);
}

Json::Value writeEeprom(ServiceModel& service, const MethodCall& call) {
    const Json::Value& map = request::object(call.params, kEepromMap, call.method);
    Json::Value& stored = eepromOf(service, call);
    Json::Value updated = stored["eeprom_map"];
    takeValues(updated, map, std::string(), call.method);
    stored["eeprom_map"] = updated;
    return Json::Value();
}

Json::Value resetEepromCompletely(ServiceModel& service, const MethodCall& call) {
    eepromOf(service, call) = service.factoryEeprom();
    return Json::Value();
}

}  // namespace standin::methods
