#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "capture_image_auto_exposure": Captures one camera image with automatic exposure into a file.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class capture_image_auto_exposure : public AsynchronousMethod {
public:
    capture_image_auto_exposure();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine, const OutputPath& outputPath);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine, const OutputPath& outputPath);
};

}  // namespace methods
}  // namespace brindlex
