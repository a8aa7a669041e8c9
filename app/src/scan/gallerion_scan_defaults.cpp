/*
 * Supplies the description, category, licence and tags of a private backup, which the upload form
 * and the publishing step partly reuse.
 */
#include "scan/gallerion_scan_defaults.h"

#include "gallerion/service_addresses.h"

#include <QCoreApplication>

namespace Scan {

QString defaultZazivDescription() {
    // A free function has no tr() of its own, so the context is spelled out; translations must be
    // listed under exactly this one.
    return QCoreApplication::translate("Scan::GallerionPrivateSync",
                                       "Scanned with the Vantrell Velmarine Desktop 3D Scanner");
}

Gallerion::Category defaultScanCategory() {
    const std::string api = Gallerion::apiBaseUrl().toStdString();
    // The first address is also the key by which the upload form finds this category in its box,
    // so it must match the downloaded one exactly.
    return Gallerion::Category("Scans & Replicas", api + "categories/scans-and-replicas",
                               api + "categories/art");
}

Gallerion::License defaultScanLicense() { return Gallerion::License::creativeCommonsAttribution(); }

QStringList defaultZazivTags() {
    return {QStringLiteral("VantrellVelmarine"), QStringLiteral("scan")};
}

}  // namespace Scan
