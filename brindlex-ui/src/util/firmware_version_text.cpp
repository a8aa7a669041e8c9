/*
 * Turns a firmware version into display text, with a translated message in place of an invalid
 * one.
 */
#include "brindlex-ui/util/firmware_version_text.h"

#include <QCoreApplication>

namespace brindlex {

QString firmwareVersionToQString(const FirmwareVersion& version) {
    if (!version.valid()) return QCoreApplication::translate("QObject", "Invalid version number");
    return QString::fromStdString(version.str());
}

}  // namespace brindlex
