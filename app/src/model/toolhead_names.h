#pragma once

#include "model/toolhead.h"

#include <string>

// The extruder names that thing archives store: "plastic A" is the right
// toolhead, "plastic B" the left one. Any other toolhead or name throws
// std::invalid_argument "Invalid Toolhead name".
std::string toolheadToConstructionName(Toolhead toolhead);
// Exact, case-sensitive comparison.
Toolhead toolheadFromConstructionName(const std::string& name);
