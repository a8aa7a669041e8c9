/*
 * Asks for the user calibration to be read from the EEPROM of one machine, which is named in the
 * only argument.
 */
#include "brindlex/methods/read_user_calibration_from_eeprom.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

read_user_calibration_from_eeprom::read_user_calibration_from_eeprom()
    : AsynchronousMethod("read_user_calibration_from_eeprom") {}

Json::Value read_user_calibration_from_eeprom::params(const MachineName& machine) {
    Json::Value json(Json::objectValue);
    // The machine is identified by its name string, not by a nested object.
    json[params::kMachineName] = machine.name();
    return json;
}

void read_user_calibration_from_eeprom::invoke(JsonRpc& jsonRpc, const MachineName& machine) {
    AsynchronousMethod::invoke(jsonRpc, params(machine));
}

}  // namespace methods
}  // namespace brindlex
