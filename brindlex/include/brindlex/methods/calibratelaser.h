#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>
#include <brindlex/velmarine/scan_types.h>
#include <string>
#include <vector>

namespace brindlex {
namespace methods {

// "calibratelaser": Calibrates one laser from an image without laser light and one with it.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class calibratelaser : public AsynchronousMethod {
public:
    calibratelaser();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine,
                const std::vector<std::string>& backgroundPaths,
                const std::vector<std::string>& laserPaths, velmarine::Laser laser);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine,
                              const std::vector<std::string>& backgroundPaths,
                              const std::vector<std::string>& laserPaths, velmarine::Laser laser);
};

}  // namespace methods
}  // namespace brindlex
