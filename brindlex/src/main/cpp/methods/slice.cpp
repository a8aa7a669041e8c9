#include "brindlex/methods/slice.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

slice::slice() : AsynchronousMethod("slice") {}

Json::Value slice::params(const MachineName& machine, const std::string& inputFile,
                          const std::string& outputFile, const SlicerConfiguration& configuration,
                          const std::vector<std::string>& materials, bool hasStartEnd) {
    Json::Value json = detail::jobParams(machine, inputFile, configuration, materials, hasStartEnd);
    json[params::kOutputFile] = outputFile;
    return json;
}

void slice::invoke(JsonRpc& jsonRpc, const MachineName& machine, const std::string& inputFile,
                   const std::string& outputFile, const SlicerConfiguration& configuration,
                   const std::vector<std::string>& materials, bool hasStartEnd) {
    AsynchronousMethod::invoke(
        jsonRpc, params(machine, inputFile, outputFile, configuration, materials, hasStartEnd));
}

}  // namespace methods
}  // namespace brindlex
