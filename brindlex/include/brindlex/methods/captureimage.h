#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "captureimage": Captures one camera image with the given exposure and lasers into a file.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class captureimage : public AsynchronousMethod {
public:
    captureimage();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine, const Exposure& exposure,
                velmarine::Laser laser, const OutputPath& outputPath);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine, const Exposure& exposure,
                              velmarine::Laser laser, const OutputPath& outputPath);
};

}  // namespace methods
}  // namespace brindlex
