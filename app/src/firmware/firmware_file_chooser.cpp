/*
 * Lets the user pick a firmware file and turns its bytes into a package. Failures from opening to
 * parsing meet in one catch, which logs the detail and shows a general message. A cancelled dialog
 * gives the same empty result without a message, so callers cannot tell the two apart and need not
 * report anything themselves.
 */
#include "firmware/firmware_file_chooser.h"

#include <brindlex-ui/core/file_chooser.h>
#include <brindlex-ui/core/messages.h>

#include <brindlex/log.h>

#include <QCoreApplication>
#include <QFile>

#include <exception>
#include <stdexcept>

namespace Vantrell {

std::optional<FirmwareFileChooserResult> browseForFirmware(QWidget* parent,
                                                           const QString& initialPath) {
    const brindlex::FileFilterList filters({brindlex::FileFilter(
        QCoreApplication::translate("Vantrell::FirmwareFileChooser", "Vantrell Firmware"),
        QStringLiteral("vtfw"))});
    const brindlex::FileChooserResult choice = brindlex::chooseOpenPath(
        parent,
        QCoreApplication::translate("Vantrell::FirmwareFileChooser", "Choose a firmware package"),
        initialPath, filters);
    if (choice.canceled || choice.paths.isEmpty()) return std::nullopt;

    const QString path = choice.paths.first();
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("File open failed");
        const QByteArray bytes = file.readAll();
        file.close();
        // The package copies its parts out of `bytes`, so the buffer may end with this scope.
        return FirmwareFileChooserResult{
            FirmwarePackage::fromBytes(bytes.constData(), static_cast<std::size_t>(bytes.size())),
            path};
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        message::InvalidFirmwarePackage(parent).exec();
        return std::nullopt;
    }
}

}  // namespace Vantrell
