#pragma once

#include <firmware/firmware_package.h>

#include <QString>

#include <optional>

class QWidget;

namespace Vantrell {

// A package file the user chose and read.
struct FirmwareFileChooserResult {
    FirmwarePackage package;
    QString path;
};

// Asks for a firmware package file (".vtfw") starting at `initialPath` and
// reads it. Nothing when the user cancels; a file that cannot be read as a
// package is logged, reported to the user with a message on `parent`, and
// gives nothing too.
std::optional<FirmwareFileChooserResult> browseForFirmware(QWidget* parent,
                                                           const QString& initialPath);

}  // namespace Vantrell
