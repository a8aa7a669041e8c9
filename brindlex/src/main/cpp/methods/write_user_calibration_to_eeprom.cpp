/*
 * Asks for the user calibration to be written to a machine's EEPROM, with invoke forwarding the
 * object that params builds.
 */
#include "brindlex/methods/write_user_calibration_to_eeprom.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

write_user_calibration_to_eeprom::write_user_calibration_to_eeprom()
    : AsynchronousMethod("write_user_calibration_to_eeprom") {}

Json::Value write_user_calibration_to_eeprom::params(const MachineName& machine) {
    Json::Value json(Json::objectValue);
    // No calibration data is part of the request; the machine name is all it holds.
    json[params::kMachineName] = machine.name();
    return json;
}

void write_user_calibration_to_eeprom::invoke(JsonRpc& jsonRpc, const MachineName& machine) {
    AsynchronousMethod::invoke(jsonRpc, params(machine));
}

}  // namespace methods
}  // namespace brindlex
