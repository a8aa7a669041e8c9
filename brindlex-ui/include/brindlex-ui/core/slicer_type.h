#pragma once

#include <brindlex/slicer_configuration.h>

#include <QString>

// Names and stable identifiers of the slicers, as slicer profiles store them.
namespace brindlex {

// "tessaloom" for the maker's slicer; any other value throws "Invalid slicer".
QString slicerToIdentifier(SlicerConfiguration::Slicer slicer);
// The slicer of an identifier; any other text throws
// "Invalid slicer identifier\n" followed by the text.
SlicerConfiguration::Slicer slicerFromIdentifier(const QString& identifier);
// "Vantrell Slicer", "Unknown Slicer" (1) or "Invalid Slicer" (any other).
QString slicerToHumanString(SlicerConfiguration::Slicer slicer);

}  // namespace brindlex
