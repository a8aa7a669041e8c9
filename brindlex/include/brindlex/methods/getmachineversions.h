#pragma once

#include <brindlex/asynchronous_method.h>
#include <string>

namespace brindlex {
namespace methods {

// "getmachineversions": The firmware versions offered for a machine as [[version, description],
// ...]. The reply reaches handleResponse or handleErrorResponse on the reader thread.
class getmachineversions : public AsynchronousMethod {
public:
    getmachineversions();

    void invoke(JsonRpc& jsonRpc, const std::string& machine, int productId);
    // The params object the call sends.
    static Json::Value params(const std::string& machine, int productId);
};

}  // namespace methods
}  // namespace brindlex
