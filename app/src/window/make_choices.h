#pragma once

#include <brindlex/slicer_configuration.h>

#include <set>
#include <string>

namespace brindlex {
class BrindlexQt;
class Printer;
}  // namespace brindlex

// The extruders a thing needs, from its construction names: "plastic A" is
// the right extruder, "plastic B" the left one; a thing naming neither is
// made with the right extruder.
brindlex::SlicerConfiguration::Extruder extruderFromConstruction(
    const std::set<std::string>& constructionNames);

// What an export is made for: the service's archetype of the printer's
// model (the first printer in the service's list that cannot print and has
// the same type); the printer itself when it is an archetype already or the
// service lists none.
const brindlex::Printer* archetypeForExport(brindlex::BrindlexQt& connection,
                                            const brindlex::Printer* printer);
