#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>
#include <string>
#include <vector>

namespace brindlex {
namespace methods {

// "calibrateturntable": Calibrates the turntable from images.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class calibrateturntable : public AsynchronousMethod {
public:
    calibrateturntable();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine,
                const std::vector<std::string>& inputPaths);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine,
                              const std::vector<std::string>& inputPaths);
};

}  // namespace methods
}  // namespace brindlex
