/*
 * Supplies the lower-case slicer name and the null processor value that the job methods share.
 */
#include "methods/slicer_name.h"

#include <algorithm>
#include <cctype>

namespace brindlex {
namespace methods {

// Default construction makes this JSON null, not an empty array.
const Json::Value kNoGcodeProcessors;

std::string slicerName(const SlicerConfiguration& configuration) {
    std::string slicer = configuration.slicerName();
    std::transform(slicer.begin(), slicer.end(), slicer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return slicer;
}

}  // namespace methods
}  // namespace brindlex
