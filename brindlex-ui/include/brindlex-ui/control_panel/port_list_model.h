#pragma once

#include <brindlex/port.h>
#include <brindlex/printer.h>

#include <QModelIndex>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>

#include <string>

namespace brindlex {

class BrindlexQt;

// The ports the service sees, one row each, kept current from the service's
// port notifications. A row shows the model name of the printer bound to its
// port, or the port's label while none is. A printer stays bound to its row
// after it is removed, until the port itself goes.
class PortListModel : public QStandardItemModel {
    Q_OBJECT
public:
    class PortItem : public QStandardItem {
    public:
        // No printer yet; the text is set at once.
        explicit PortItem(const Port& port);

        // Binds the printer when it sits on this item's port. Returns the
        // comparison of the printer's port name with the item's (0 when
        // bound). Throws std::logic_error "PortItem: null printer" for null.
        int setPrinter(Printer* printer);
        void updateText();

        const Port& port() const { return port_; }
        Printer* printer() const { return printer_; }

    private:
        Port port_;
        Printer* printer_ = nullptr;
    };

    // Lists the client's current ports and binds its printers.
    explicit PortListModel(BrindlexQt& connection, QObject* parent = nullptr);

    // The row whose port has that name, or an invalid index.
    QModelIndex indexFromPortName(const QString& portName);
    // A copy of the row's port. Throws std::logic_error
    // "Invalid PortListModel index" for an invalid index or a missing item.
    Port portFromIndex(const QModelIndex& index);
    // The row's item; throws as portFromIndex.
    PortItem* portItem(const QModelIndex& index) const;

public slots:
    void portAttached(const std::string& portName);
    void portDetached(const std::string& portName);
    void updatePrinter(Printer* printer);

private:
    BrindlexQt& connection;
};

}  // namespace brindlex
