#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>
#include <string>

namespace brindlex {
namespace methods {

// "velmarine_save_name": Stores a name on the scanner.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class velmarine_save_name : public AsynchronousMethod {
public:
    velmarine_save_name();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine, const std::string& name);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine, const std::string& name);
};

}  // namespace methods
}  // namespace brindlex
