#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>

namespace brindlex {
namespace methods {

// "get_velmarine_version": The scanner's firmware version as [major, minor, patch].
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class get_velmarine_version : public AsynchronousMethod {
public:
    get_velmarine_version();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine);
};

}  // namespace methods
}  // namespace brindlex
