/*
 * Looks up single values in a machine-wide INI file, with a new QSettings for each call.
 */
#include "platform/machine_settings.h"

#include <QSettings>

namespace platform {

QString machineSettingsPath() {
    const QByteArray path = qgetenv("LOOMSTEAD_SYSTEM_INI");
    // A variable that is set but empty counts as unset.
    if (!path.isEmpty()) {
        return QString::fromLocal8Bit(path);
    }
    return QStringLiteral(SUITE_SYSTEM_INI);
}

QVariant machineSettingsValue(const QString& key, const QString& name) {
    QSettings settings(machineSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(key);
    return settings.value(name);
}

}  // namespace platform
