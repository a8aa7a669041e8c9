#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// The machine-wide settings that an installer writes: an INI file whose groups
// mirror the registry keys below HKEY_LOCAL_MACHINE\SOFTWARE, for example
//
//   [Vantrell]
//   InstallPath=/opt/Vantrell
//
//   [Wow6432Node/Vantrell]
//   InstallPath=/opt/Vantrell
//
// The file's path is fixed when the program is built; the environment
// variable LOOMSTEAD_SYSTEM_INI names another file instead.
QString machineSettingsPath();

// The value `name` in the group `key` ("Vantrell", "Wow6432Node/Vantrell");
// an invalid QVariant when the file, the group or the value is missing.
QVariant machineSettingsValue(const QString& key, const QString& name);

}  // namespace platform
