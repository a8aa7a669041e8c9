#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>

namespace brindlex {
namespace methods {

// "velmarine_invalidate_user_calibration": Marks the calibration stored on the scanner as invalid.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class velmarine_invalidate_user_calibration : public AsynchronousMethod {
public:
    velmarine_invalidate_user_calibration();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine);
};

}  // namespace methods
}  // namespace brindlex
