#pragma once

#include <brindlex/printer.h>
#include <brindlex/slicer_configuration.h>

#include <json/value.h>

#include <QString>

#include <vector>

namespace brindlex {

// The "profile.json" document: {"machine_type": [identifiers...], "slicer":
// identifier}. Fails with "Invalid slicer" or "Invalid machine type" for
// values without an identifier.
Json::Value makeProfileJson(SlicerConfiguration::Slicer slicer,
                            const std::vector<Printer::Type>& machineTypes);

// Writes makeProfileJson as indented text. The old file stays whole until the
// new one is complete; fails with "Cannot open profile.json for writing" or
// "Cannot write profile.json".
void writeProfileJson(const QString& path, SlicerConfiguration::Slicer slicer,
                      const std::vector<Printer::Type>& machineTypes);

// Every printer type with an identifier, in type order.
std::vector<Printer::Type> allMachineTypes();

}  // namespace brindlex
