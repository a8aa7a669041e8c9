/*
 * Starts a job that prints to a file. It builds its arguments through tableParams, as table
 * methods do, and adds an output file and a file type before the base class sends them.
 */
#include "brindlex/methods/print_to_file.h"

#include "brindlex/methods/table_method.h"
#include "methods/slicer_name.h"

namespace brindlex {
namespace methods {

print_to_file::print_to_file() : AsynchronousMethod("print_to_file") {}

Json::Value print_to_file::params(const MachineName& machine, const std::string& inputFile,
                                  const std::string& outputFile,
                                  const SlicerConfiguration& configuration,
                                  const std::vector<std::string>& materials, bool hasStartEnd,
                                  const std::string& fileType) {
    // The order here is not that of the signature: materials precede the slicer values, and
    // fileType comes last, after the null processor names. Input file, output file and file type
    // are all plain strings, so the compiler will not notice a swap.
    return tableParams<methodIndex("print_to_file")>(
        machine, inputFile, outputFile, materials, slicerName(configuration),
        configuration.toJson(), hasStartEnd, kNoGcodeProcessors, fileType);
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
