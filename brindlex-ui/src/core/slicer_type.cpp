/*
 * Converts Slicer values to identifiers and back through one table indexed by the numeric enum
 * value, and to translated names through a separate switch.
 */
#include "brindlex-ui/core/slicer_type.h"

#include <QCoreApplication>

#include <iterator>
#include <stdexcept>
#include <string>

namespace brindlex {

namespace {

// The position in the table is the enum value, so reordering entries changes the result of both
// conversions.
const char* const kSlicerIdentifiers[] = {"tessaloom"};

QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }

}  // namespace

QString slicerToIdentifier(SlicerConfiguration::Slicer slicer) {
    const int value = static_cast<int>(slicer);
    // With one entry in the table only value 0 passes; 1 throws here although
    // slicerToHumanString() has a text for it.
    if (value < 0 || value >= static_cast<int>(std::size(kSlicerIdentifiers))) {
        throw std::runtime_error("Invalid slicer");
    }
    return QString::fromLatin1(kSlicerIdentifiers[value]);
}

SlicerConfiguration::Slicer slicerFromIdentifier(const QString& identifier) {
    for (size_t i = 0; i < std::size(kSlicerIdentifiers); ++i) {
        if (identifier == QLatin1String(kSlicerIdentifiers[i])) {
            return static_cast<SlicerConfiguration::Slicer>(i);
        }
    }
    throw std::runtime_error("Invalid slicer identifier\n" + identifier.toStdString());
}

QString slicerToHumanString(SlicerConfiguration::Slicer slicer) {
    switch (static_cast<int>(slicer)) {
        case 0:
            return tr("Vantrell Slicer");
        case 1:
            return tr("Unknown Slicer");
        default:
            return tr("Invalid Slicer");
    }
}

}  // namespace brindlex
