#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "loadcalibration": Loads a calibration file into the scanner's settings.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class loadcalibration : public AsynchronousMethod {
public:
    loadcalibration();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine, const InputPath& inputPath);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine, const InputPath& inputPath);
};

}  // namespace methods
}  // namespace brindlex
