#pragma once

#include <string>
#include <vector>

namespace thingcli {

// Construction names of the two extruders.
extern const char* const kLeftConstruction;
extern const char* const kRightConstruction;

// Writes the instances of the thing archive at `input` as ASCII STL files:
// those of the left extruder to every left output, those of the right
// extruder to every right output, all of them to every all-output.
int extract(const std::string& input, const std::vector<std::string>& allOutputs,
            const std::vector<std::string>& leftOutputs,
            const std::vector<std::string>& rightOutputs);

// Builds a thing archive at `output` from STL files, each an untransformed
// instance on the left or the right extruder; left inputs come first.
int add(const std::string& output, const std::vector<std::string>& leftInputs,
        const std::vector<std::string>& rightInputs);

// Prints "left", "right" or "left, right" for the extruders the thing
// archive at `input` uses.
int listExtruders(const std::string& input);

}  // namespace thingcli
