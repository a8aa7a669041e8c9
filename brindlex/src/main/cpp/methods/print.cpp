/*
 * Starts a print job. The arguments are built by the shared tableParams template, selected by the
 * method's name, and the base class sends them.
 */
#include "brindlex/methods/print.h"

#include "brindlex/methods/table_method.h"
#include "methods/slicer_name.h"

namespace brindlex {
namespace methods {

print::print() : AsynchronousMethod("print") {}

Json::Value print::params(const MachineName& machine, const std::string& inputFile,
                          const SlicerConfiguration& configuration,
                          const std::vector<std::string>& materials, bool hasStartEnd) {
    // As a template argument, the index must be known at compile time. The order differs from this
    // method's own: materials come before the slicer name and settings, both of which are taken
    // from configuration.
    return tableParams<methodIndex("print")>(machine, inputFile, materials,
                                             slicerName(configuration), configuration.toJson(),
                                             hasStartEnd, kNoGcodeProcessors);
}

void print::invoke(JsonRpc& jsonRpc, const MachineName& machine, const std::string& inputFile,
                   const SlicerConfiguration& configuration,
                   const std::vector<std::string>& materials, bool hasStartEnd) {
    AsynchronousMethod::invoke(jsonRpc,
                               params(machine, inputFile, configuration, materials, hasStartEnd));
}

}  // namespace methods
}  // namespace brindlex
