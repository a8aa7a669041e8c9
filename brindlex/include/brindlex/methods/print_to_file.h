#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>
#include <brindlex/slicer_configuration.h>
#include <string>
#include <vector>

namespace brindlex {
namespace methods {

// "print_to_file": Starts a print-to-file job (x3g or s3g); the result carries the job id.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class print_to_file : public AsynchronousMethod {
public:
    print_to_file();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine, const std::string& inputFile,
                const std::string& outputFile, const SlicerConfiguration& configuration,
                const std::vector<std::string>& materials, bool hasStartEnd,
                const std::string& fileType);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine, const std::string& inputFile,
                              const std::string& outputFile,
                              const SlicerConfiguration& configuration,
                              const std::vector<std::string>& materials, bool hasStartEnd,
                              const std::string& fileType);
};

}  // namespace methods
}  // namespace brindlex
