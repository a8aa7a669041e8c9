#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "velmarine_set_enabled_lasers": Switches the scanner's lasers.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class velmarine_set_enabled_lasers : public AsynchronousMethod {
public:
    velmarine_set_enabled_lasers();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine, velmarine::Laser laser);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine, velmarine::Laser laser);
};

}  // namespace methods
}  // namespace brindlex
