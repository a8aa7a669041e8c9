#pragma once

#include <QString>

namespace Scan {

// The scanner program's display name, "Loomstead for Velmarine"
// (translated).
QString applicationName();

}  // namespace Scan
