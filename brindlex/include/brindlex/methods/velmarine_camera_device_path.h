#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>

namespace brindlex {
namespace methods {

// "velmarine_camera_device_path": The device path of the scanner's camera, as text.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class velmarine_camera_device_path : public AsynchronousMethod {
public:
    velmarine_camera_device_path();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine);
};

}  // namespace methods
}  // namespace brindlex
