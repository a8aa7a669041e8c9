#include "brindlex/methods/print.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

print::print() : AsynchronousMethod("print") {}

Json::Value print::params(const MachineName& machine, const std::string& inputFile,
                          const SlicerConfiguration& configuration,
                          const std::vector<std::string>& materials, bool hasStartEnd) {
    return detail::jobParams(machine, inputFile, configuration, materials, hasStartEnd);
}

void print::invoke(JsonRpc& jsonRpc, const MachineName& machine, const std::string& inputFile,
                   const SlicerConfiguration& configuration,
                   const std::vector<std::string>& materials, bool hasStartEnd) {
    AsynchronousMethod::invoke(jsonRpc,
                               params(machine, inputFile, configuration, materials, hasStartEnd));
}

}  // namespace methods
}  // namespace brindlex
