#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>

namespace brindlex {
namespace methods {

// "velmarine_load_name": The name stored on the scanner, as text.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class velmarine_load_name : public AsynchronousMethod {
public:
    velmarine_load_name();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine);
};

}  // namespace methods
}  // namespace brindlex
