#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "savecalibration": Saves the scanner's calibration to a file.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class savecalibration : public AsynchronousMethod {
public:
    savecalibration();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine, const OutputPath& outputPath);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine, const OutputPath& outputPath);
};

}  // namespace methods
}  // namespace brindlex
