/*
 * Warns the user about printers that run old firmware. Construction goes through the printers the
 * connection already knows and then listens for new ones; both paths lead to checkMachine(), which
 * judges the version and calls warn() where needed. warn() builds a non-modal message box and
 * gives the user's answer to an OldFirmwareHandler that lives as long as that box.
 */
#include "brindlex-ui/firmware_upload/old_firmware_check.h"

#include "brindlex-ui/core/messages.h"
#include "brindlex-ui/core/printer_type.h"
#include "brindlex-ui/core/widget_factory.h"
#include "brindlex-ui/service/brindlex_qt.h"
#include "brindlex-ui/util/firmware_version_text.h"
#include "firmware_upload/old_firmware_handler.h"
#include "util/ui_log.h"

#include <stdexcept>

namespace brindlex {

namespace {

// An invalid version counts as not old, so a printer whose firmware version is not known raises no
// warning. Outside the two QUINTOR types the major number alone decides: 5.9 is old, 6.0 is not.
bool isOld(Printer::Type type, const FirmwareVersion& version) {
    if (!version.valid()) return false;
    if (type == Printer::QUINTOR_SINGLE || type == Printer::QUINTOR_DUAL) {
        return version.major() < 4 || version.minor() < 1;
    }
    return version.major() < 6;
}

}  // namespace

OldFirmwareCheck::OldFirmwareCheck(BrindlexQt& connection, WidgetFactory* factory,
                                   QSettings* settings, QObject* parent)
    : QObject(parent), connection(connection), factory(factory), settings(settings) {
    checkAll();
    connect(&connection, &BrindlexQt::printerAdded, this, &OldFirmwareCheck::checkMachine);
}

OldFirmwareCheck::~OldFirmwareCheck() = default;

void OldFirmwareCheck::checkAll() {
    try {
        for (Printer* printer : connection.printers()) {
            if (printer != nullptr && printer->canPrint()) checkMachine(printer);
        }
    } catch (const std::runtime_error& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

void OldFirmwareCheck::checkMachine(Printer* machine) {
    if (machine == nullptr) return;
    // Caught here and not just in checkAll(), so that a std::runtime_error from one printer does
    // not end the loop over the others.
    try {
        if (isOld(machine->type(), machine->firmwareVersion())) warn(machine);
    } catch (const std::runtime_error& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

void OldFirmwareCheck::warn(Printer* printer) {
    message::OldFirmwareCheck warning(
        printerTypeToHumanString(printer->type(), PrinterStringWithMaker),
        firmwareVersionToQString(printer->firmwareVersion()), nullptr, settings);
    MessageBox* box = warning.box;
    auto* handler = new OldFirmwareHandler(printer, factory, box);
    connect(box, &MessageBox::finished, handler, &OldFirmwareHandler::messageBoxFinished);
    // The box has no parent: it goes once answered, or at once when the user
    // asked not to see it again.
    connect(box, &MessageBox::finished, box, &QObject::deleteLater);
    // A box that was not shown sends no finished signal, so deleteLater would not come; deleting
    // it here takes its child, the handler, along.
    if (!box->maybeShowNonModal()) delete box;
}

OldFirmwareCheck* enableOldFirmwareCheck(BrindlexQt& connection, WidgetFactory* factory,
                                         QSettings* settings) {
    // The factory is also the parent, so the check is deleted with it.
    return new OldFirmwareCheck(connection, factory, settings, factory);
}

}  // namespace brindlex
