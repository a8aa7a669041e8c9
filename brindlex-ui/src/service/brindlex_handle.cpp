/*
 * Connects known printers as soon as their port appears. When a printer is added, its type
 * identifier is stored in the settings under the serial of its port. When a port is attached
 * later, it is connected if the whitelist accepts it or such an entry exists. Both slots catch and
 * log standard exceptions, which must not escape into Qt's signal delivery.
 */
#include "brindlex-ui/service/brindlex_handle.h"

#include "brindlex-ui/core/printer_type.h"
#include "util/ui_log.h"

#include <brindlex/connection_whitelist.h>
#include <brindlex/port.h>

#include <QSettings>

#include <exception>
#include <stdexcept>

namespace brindlex {
namespace ui {

namespace {

QString knownTypeKey(const std::string& serial) {
    return QStringLiteral("KnownMachineTypes/%1").arg(QString::fromStdString(serial));
}

}  // namespace

BrindlexHandle::BrindlexHandle(QSettings* const settings, QObject* parent)
    : QObject(parent), settings(settings) {
    if (settings == nullptr) throw std::logic_error("null settings");
    connect(&service, &BrindlexQt::printerAdded, this, &BrindlexHandle::slotPrinterAdded);
    connect(&service, &BrindlexQt::portAttached, this, &BrindlexHandle::slotPortAttached);
}

BrindlexHandle::~BrindlexHandle() = default;

void BrindlexHandle::slotPortAttached(const std::string& portName) {
    try {
        const Port port = service.portFromName(portName);
        BRINDLEX_UI_LOG(LogInfo, QString::fromStdString(to_string(port)));
        if (portInConnectionWhitelist(port)) {
            service.connectToPort(port);
            return;
        }
        const QString known = settings->value(knownTypeKey(port.iserial)).toString();
        if (!known.isEmpty()) {
            // Called only as a check: the result is dropped, and a throw skips the connection
            // below.
            printerTypeFromIdentifier(known);  // an identifier no longer known throws
            service.connectToPort(port);
        }
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

void BrindlexHandle::slotPrinterAdded(Printer* printer) {
    if (printer == nullptr) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("null printer"));
        return;
    }
    try {
        const QString identifier = printerTypeToIdentifier(printer->type());
        const std::string portName = printer->portName();
        // The serial is found by matching the printer's port name against the current ports; when
        // none matches, nothing is remembered.
        for (const Port& port : service.ports()) {
            if (port.name == portName) settings->setValue(knownTypeKey(port.iserial), identifier);
        }
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

}  // namespace ui
}  // namespace brindlex
