#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>

namespace brindlex {
namespace methods {

// "read_user_calibration_from_eeprom": Reads the user calibration from the scanner; an error reply
// means there is none. The reply reaches handleResponse or handleErrorResponse on the reader
// thread.
class read_user_calibration_from_eeprom : public AsynchronousMethod {
public:
    read_user_calibration_from_eeprom();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine);
};

}  // namespace methods
}  // namespace brindlex
