/*
 * Starts a slicing job that reads an input file and writes an output file, using tableParams to
 * build the arguments for the base class to send.
 */
#include "brindlex/methods/slice.h"

#include "brindlex/methods/table_method.h"
#include "methods/slicer_name.h"

namespace brindlex {
namespace methods {

slice::slice() : AsynchronousMethod("slice") {}

Json::Value slice::params(const MachineName& machine, const std::string& inputFile,
                          const std::string& outputFile, const SlicerConfiguration& configuration,
                          const std::vector<std::string>& materials, bool hasStartEnd) {
    // Materials move ahead of the slicer name and settings, unlike in the signature. The two file
    // names are both strings, so keep input before output; a swap would compile.
    return tableParams<methodIndex("slice")>(machine, inputFile, outputFile, materials,
                                             slicerName(configuration), configuration.toJson(),
                                             hasStartEnd, kNoGcodeProcessors);
}

void slice::invoke(JsonRpc& jsonRpc, const MachineName& machine, const std::string& inputFile,
                   const std::string& outputFile, const SlicerConfiguration& configuration,
                   const std::vector<std::string>& materials, bool hasStartEnd) {
    AsynchronousMethod::invoke(
        jsonRpc, params(machine, inputFile, outputFile, configuration, materials, hasStartEnd));
}

}  // namespace methods
}  // namespace brindlex
