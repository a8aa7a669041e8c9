/*
 * Binds the two firmware preferences to their keys and works out their defaults anew at each
 * construction.
 */
#include "firmware/firmware_settings.h"

#include <core/user_folders.h>

#ifndef SUITE_FIRMWARE_CATALOGUE_URL
#error "SUITE_FIRMWARE_CATALOGUE_URL names the default firmware catalogue (app/CMakeLists.txt)"
#endif

namespace Vantrell {

const char* const firmwareSettingsPrefix = "Firmware";

namespace {

QString defaultCatalogueUrl() {
    const QByteArray fromEnvironment = qgetenv("VANTRELL_FIRMWARE_URL");
    // A variable that is set but empty counts as unset, so the built-in address is used.
    if (!fromEnvironment.isEmpty()) return QString::fromLocal8Bit(fromEnvironment);
    return QStringLiteral(SUITE_FIRMWARE_CATALOGUE_URL);
}

}  // namespace

FirmwareSettings::FirmwareSettings(QSettings* settings)
    : url(settings, keyFor("url"), defaultCatalogueUrl()),
      defaultBrowsePath(settings, keyFor("defaultBrowsePath"), thingsDirectoryAbsolutePath()) {}

}  // namespace Vantrell
