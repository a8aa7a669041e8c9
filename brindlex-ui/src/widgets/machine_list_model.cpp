/*
 * Lists the service's printers that pass the current filters, one row each. Service signals and
 * filter setters all lead to update, which reads the printer list afresh and changes only the rows
 * that differ, so views keep their current row where they can. Rows store the printer's key, not a
 * pointer, and machineAt asks the service for the printer each time.
 */
#include "brindlex-ui/widgets/machine_list_model.h"

#include "brindlex-ui/core/printer_type.h"
#include "brindlex-ui/service/brindlex_qt.h"
#include "util/ui_log.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace brindlex {

MachineListModel::Item::Item(const Printer& printer, bool withIcon) : key_(printer.key()) {
    setText(printerTypeToHumanString(printer.type(), PrinterStringShort));
    setEditable(false);
    if (!withIcon) return;
    // A missing icon is only logged; the item stays in the list with its text.
    try {
        setIcon(printerTypeToIcon(printer.type()));
    } catch (const std::runtime_error& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

MachineListModel::MachineListModel(BrindlexQt& service, bool withIcons, QObject* parent)
    : QStandardItemModel(parent), service(service), withIcons(withIcons) {
    // The signal arguments are dropped on purpose: update compares the whole list, so it does not
    // matter how many signals were queued before it runs.
    connect(&service, &BrindlexQt::printerAdded, this, &MachineListModel::update);
    connect(&service, &BrindlexQt::printerRemoved, this, &MachineListModel::update);
    connect(&service, &BrindlexQt::connected, this, &MachineListModel::update);
    connect(&service, &BrindlexQt::disconnected, this, &MachineListModel::update);
    update();
}

bool MachineListModel::archetypesEnabled() const { return archetypes; }

Printer* MachineListModel::machineAt(const QModelIndex& index) const {
    const auto* item = dynamic_cast<const Item*>(itemFromIndex(index));
    // An invalid index has no item and ends here, so callers may pass a row of -1.
    if (item == nullptr) return nullptr;
    return service.printerFromKey(item->key());
}

QModelIndex MachineListModel::indexOf(const Printer* printer) const {
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex index = this->index(row, 0);
        if (machineAt(index) == printer) return index;
    }
    return QModelIndex();
}

bool MachineListModel::contains(const Printer* printer) const { return indexOf(printer).isValid(); }

// With archetypes off only printers that can print pass, with it on only those that cannot. A
// printer with one extruder also needs singleToolMachines; one with two passes that test either
// way. The last test can matter only in archetype mode, since otherwise a printer that cannot
// print is already rejected.
bool MachineListModel::accepts(const Printer& printer) const {
    const bool canPrint = printer.canPrint();
    if (canPrint == archetypes) return false;
    if (!singleToolMachines && printer.numberOfExtruders() < 2) return false;
    if (!showQuorArchetypes && printer.type() == Printer::QUINTOR_SINGLE && !canPrint) {
        return false;
    }
    return true;
}

void MachineListModel::update() {
    if (!service.isConnected()) {
        // Row by row rather than a reset, so views move their current row.
        removeRows(0, rowCount());
        return;
    }
    std::vector<Printer*> kept;
    for (Printer* printer : service.printers()) {
        if (printer != nullptr && accepts(*printer)) kept.push_back(printer);
    }
    // Rows that stay keep their places; the rest go.
    std::vector<Printer*> present;
    // The row advances only past a row that stays, because removeRow moves the next one into its
    // place. With rows A, B, C and kept A, C, D, B goes at row 1, C is then checked at row 1, and
    // D is appended below.
    for (int row = 0; row < rowCount();) {
        Printer* printer = machineAt(index(row, 0));
        if (printer == nullptr || std::find(kept.begin(), kept.end(), printer) == kept.end()) {
            removeRow(row);
        } else {
            present.push_back(printer);
            ++row;
        }
    }
    for (Printer* printer : kept) {
        if (std::find(present.begin(), present.end(), printer) == present.end()) {
            // appendRow hands the item to the model, which deletes it when its row is removed.
            appendRow(new Item(*printer, withIcons));
        }
    }
}

void MachineListModel::toggleArchetypes(bool value) {
    archetypes = value;
    update();
}

void MachineListModel::toggleSingleToolMachines(bool value) {
    singleToolMachines = value;
    update();
}

void MachineListModel::setShowQuorArchetypes(bool value) {
    showQuorArchetypes = value;
    update();
}

}  // namespace brindlex
