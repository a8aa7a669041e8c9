#pragma once

#include <core/settings_base.h>

#include <QSettings>
#include <QString>

namespace Vantrell {

// "Firmware": the name of the firmware settings group.
extern const char* const firmwareSettingsPrefix;

// The settings group "Firmware" in the program's preferences.
class FirmwareSettings : public SettingsBase<&firmwareSettingsPrefix> {
public:
    explicit FirmwareSettings(QSettings* settings);

    // "Firmware/url": the catalogue's base address; the list file and the
    // package paths are relative to it. Defaults to the environment variable
    // VANTRELL_FIRMWARE_URL when it is set, else to the address the program
    // was built with (a secure address whose path is "/vtfw").
    Setting<QString> url;
    // "Firmware/defaultBrowsePath": the folder the package file dialog opens
    // in; defaults to the user's things folder.
    Setting<QString> defaultBrowsePath;
};

}  // namespace Vantrell
