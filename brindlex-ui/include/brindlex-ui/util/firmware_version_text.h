#pragma once

#include <brindlex/firmware_version.h>

#include <QString>

namespace brindlex {

// The version's display text, or the translated "Invalid version number".
QString firmwareVersionToQString(const FirmwareVersion& version);

}  // namespace brindlex
