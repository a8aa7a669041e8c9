#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>

namespace brindlex {
namespace methods {

// "write_user_calibration_to_eeprom": Writes the current calibration to the scanner.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class write_user_calibration_to_eeprom : public AsynchronousMethod {
public:
    write_user_calibration_to_eeprom();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine);
};

}  // namespace methods
}  // namespace brindlex
