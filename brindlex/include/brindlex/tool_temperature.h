#pragma once

#include <vector>

namespace brindlex {

// The current temperatures of a printer, in whole degrees Celsius: tools[0]
// is the right (or only) extruder, tools[1] the left one; heatedPlatforms
// holds at most the one platform.
struct ToolTemperature {
    std::vector<int> tools;
    std::vector<int> heatedPlatforms;

    bool operator==(const ToolTemperature& other) const {
        return tools == other.tools && heatedPlatforms == other.heatedPlatforms;
    }
};

}  // namespace brindlex
