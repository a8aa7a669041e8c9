#pragma once

#include "gallerion/category.h"
#include "gallerion/license.h"

#include <QString>
#include <QStringList>

namespace Scan {

// What a scan carries on the sharing service unless the user says otherwise:
// the description, "Scanned with the Vantrell Velmarine Desktop 3D Scanner"
// (translated).
QString defaultZazivDescription();
// The category "Scans & Replicas" (below "Art"), with its API addresses, so
// that it can be found in a downloaded category tree.
Gallerion::Category defaultScanCategory();
// The licence of a private backup: Creative Commons Attribution ("cc").
Gallerion::License defaultScanLicense();
// The tags "VantrellVelmarine" and "scan", in this order.
QStringList defaultZazivTags();

}  // namespace Scan
