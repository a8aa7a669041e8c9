#pragma once

#include <QString>

namespace Vantrell {

// The filament materials.
// Rows and signals may carry values outside the list (a cleared combo box sends
// -1), so the type holds any int.
enum Material : int {
    materialABS = 0,
    materialPLA = 1,
    materialHIPS = 2,  // dissolvable
    materialPCL = 3,   // flexible
    materialUnknown = 4,
};

// "ABS", "PLA", "HIPS", "PCL"; anything else is "materialUnknown".
QString materialToIdentifier(Material material);
// Exact, case-sensitive match of the identifiers; no match gives materialUnknown.
Material materialFromIdentifier(const QString& identifier);
// The translated display name.
QString materialToHumanString(Material material);
// Grams per millimetre of filament; throws std::runtime_error "Invalid Material"
// for materialUnknown and values out of range.
double materialToGramsPerMm(Material material);

}  // namespace Vantrell
