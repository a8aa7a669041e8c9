#include "brindlex/methods/print_to_file.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

print_to_file::print_to_file() : AsynchronousMethod("print_to_file") {}

Json::Value print_to_file::params(const MachineName& machine, const std::string& inputFile,
                                  const std::string& outputFile,
                                  const SlicerConfiguration& configuration,
                                  const std::vector<std::string>& materials, bool hasStartEnd,
                                  const std::string& fileType) {
    Json::Value json = detail::jobParams(machine, inputFile, configuration, materials, hasStartEnd);
    json[params::kOutputFile] = outputFile;
    json[params::kFileType] = fileType;
    return json;
}

void print_to_file::invoke(JsonRpc& jsonRpc, const MachineName& machine,
                           const std::string& inputFile, const std::string& outputFile,
                           const SlicerConfiguration& configuration,
                           const std::vector<std::string>& materials, bool hasStartEnd,
                           const std::string& fileType) {
    AsynchronousMethod::invoke(jsonRpc, params(machine, inputFile, outputFile, configuration,
                                               materials, hasStartEnd, fileType));
}

}  // namespace methods
}  // namespace brindlex
