/*
 * Keeps one row per attached port and shows the printer's type in place of the port's label once a
 * printer is known there. The constructor loads the current ports and printers, and the
 * connection's signals then keep the rows up to date. Rows are matched to ports and printers by
 * port name.
 */
#include "brindlex-ui/control_panel/port_list_model.h"

#include "brindlex-ui/core/printer_type.h"
#include "brindlex-ui/service/brindlex_qt.h"
#include "util/ui_log.h"

#include <stdexcept>

namespace brindlex {

PortListModel::PortItem::PortItem(const Port& port) : port_(port) {
    setEditable(false);
    updateText();
}

// Takes the printer if it sits on this item's port and returns the name comparison: 0 for a match,
// otherwise non-zero with the item unchanged. The pointer is borrowed.
int PortListModel::PortItem::setPrinter(Printer* printer) {
    if (printer == nullptr) throw std::logic_error("PortItem: null printer");
    const int comparison = printer->portName().compare(port_.name);
    if (comparison == 0) {
        printer_ = printer;
        updateText();
        // The printer pointer is not item data, so setText cannot report its change when the text
        // stays the same.
        emitDataChanged();
    }
    return comparison;
}

void PortListModel::PortItem::updateText() {
    if (printer_ != nullptr) {
        setText(printerTypeToHumanString(printer_->type(), PrinterStringShort));
    } else {
        setText(QString::fromStdString(port_.label));
    }
}

PortListModel::PortListModel(BrindlexQt& connection, QObject* parent)
    : QStandardItemModel(parent), connection(connection) {
    connect(&connection, &BrindlexQt::portAttached, this, &PortListModel::portAttached);
    connect(&connection, &BrindlexQt::portDetached, this, &PortListModel::portDetached);
    connect(&connection, &BrindlexQt::printerAdded, this, &PortListModel::updatePrinter);
    connect(&connection, &BrindlexQt::printerRemoved, this, &PortListModel::updatePrinter);
    try {
        // Ports come first because updatePrinter fills existing rows and adds none.
        for (const Port& port : connection.ports()) portAttached(port.name);
        for (Printer* printer : connection.printers()) updatePrinter(printer);
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

QModelIndex PortListModel::indexFromPortName(const QString& portName) {
    for (int row = 0; row < rowCount(); ++row) {
        try {
            if (QString::fromStdString(portItem(index(row, 0))->port().name) == portName) {
                return index(row, 0);
            }
        } catch (const std::exception& e) {
            BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
            return QModelIndex();
        }
    }
    return QModelIndex();
}

// Throws for an invalid index or a foreign item, so callers get a usable pointer or an exception.
PortListModel::PortItem* PortListModel::portItem(const QModelIndex& index) const {
    auto* item = index.isValid() ? dynamic_cast<PortItem*>(itemFromIndex(index)) : nullptr;
    if (item == nullptr) throw std::logic_error("Invalid PortListModel index");
    return item;
}

Port PortListModel::portFromIndex(const QModelIndex& index) { return portItem(index)->port(); }

void PortListModel::portAttached(const std::string& portName) {
    try {
        const Port port = connection.portFromName(portName);
        // A port reported twice, say by the constructor and then by a signal, keeps its single
        // row.
        if (!indexFromPortName(QString::fromStdString(portName)).isValid()) {
            appendRow(new PortItem(port));
        }
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

void PortListModel::portDetached(const std::string& portName) {
    const QModelIndex index = indexFromPortName(QString::fromStdString(portName));
    // Removing the row also deletes its PortItem; an unknown port name changes nothing.
    if (index.isValid()) removeRow(index.row());
}

void PortListModel::updatePrinter(Printer* printer) {
    try {
        // Offers the printer to the rows in turn; setPrinter leaves those with a different port
        // name alone.
        for (int row = 0; row < rowCount(); ++row) portItem(index(row, 0))->setPrinter(printer);
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

}  // namespace brindlex
