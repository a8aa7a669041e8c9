#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>
#include <brindlex/slicer_configuration.h>
#include <string>
#include <vector>

namespace brindlex {
namespace methods {

// "slice": Starts a slice job writing gcode; the result carries the job id.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class slice : public AsynchronousMethod {
public:
    slice();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine, const std::string& inputFile,
                const std::string& outputFile, const SlicerConfiguration& configuration,
                const std::vector<std::string>& materials, bool hasStartEnd);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine, const std::string& inputFile,
                              const std::string& outputFile,
                              const SlicerConfiguration& configuration,
                              const std::vector<std::string>& materials, bool hasStartEnd);
};

}  // namespace methods
}  // namespace brindlex
