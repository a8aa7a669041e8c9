/*
 * Looks the display name up in the translation context "Scan" on each call.
 */
#include "scan/application_name.h"

#include <QCoreApplication>

namespace Scan {

QString applicationName() { return QCoreApplication::translate("Scan", "Loomstead for Velmarine"); }

}  // namespace Scan
