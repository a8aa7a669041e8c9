/*
 * Settles two make decisions from plain inputs, changing none of them: which extruders a set of
 * construction names calls for, and which printer an export is made for.
 */
#include "window/make_choices.h"

#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/log.h>
#include <brindlex/printer.h>

brindlex::SlicerConfiguration::Extruder extruderFromConstruction(
    const std::set<std::string>& constructionNames) {
    const bool right = constructionNames.count("plastic A") > 0;
    const bool left = constructionNames.count("plastic B") > 0;
    // Both names are tested before either alone; otherwise a thing with "plastic A" and "plastic
    // B" would come out as RIGHT and lose its left extruder.
    if (right && left) return brindlex::SlicerConfiguration::BOTH;
    if (right) return brindlex::SlicerConfiguration::RIGHT;
    if (left) return brindlex::SlicerConfiguration::LEFT;
    BRINDLEX_LOG_INFO << "No extruder constructions found in thing file" << std::endl;
    return brindlex::SlicerConfiguration::RIGHT;
}

const brindlex::Printer* archetypeForExport(brindlex::BrindlexQt& connection,
                                            const brindlex::Printer* printer) {
    // A null printer comes back as null, so callers wanting a printer check before the call.
    if (!printer || !printer->canPrint()) return printer;
    for (const brindlex::Printer* candidate : connection.printers()) {
        if (!candidate->canPrint() && candidate->type() == printer->type()) return candidate;
    }
    return printer;
}
