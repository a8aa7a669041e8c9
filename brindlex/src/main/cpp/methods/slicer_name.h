#pragma once

#include <brindlex/slicer_configuration.h>

#include <string>

namespace brindlex {
namespace methods {

// The slicer of a configuration as the service's jobs name it: in lower case.
std::string slicerName(const SlicerConfiguration& configuration);

// The "gcode_processor_names" of every job the client starts: none.
extern const Json::Value kNoGcodeProcessors;

}  // namespace methods
}  // namespace brindlex
