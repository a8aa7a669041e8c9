/*
 * Acts on the button chosen in an old-firmware warning: the upgrade answer opens the upload
 * dialog, other codes do nothing.
 */
#include "firmware_upload/old_firmware_handler.h"

#include "brindlex-ui/core/messages.h"
#include "brindlex-ui/core/widget_factory.h"

namespace brindlex {

OldFirmwareHandler::OldFirmwareHandler(Printer* printer, WidgetFactory* factory, QObject* parent)
    : QObject(parent), printer(printer), factory(factory) {}

void OldFirmwareHandler::messageBoxFinished(int code) {
    // The QPointer is null once the factory is gone; a late answer is then ignored.
    if (code == message::OldFirmwareCheck::UpgradeFirmware && factory) {
        factory->showFirmwareUploadDialog(printer, nullptr);
    }
}

}  // namespace brindlex
