/*
 * List view of machines that emits machineSelected for a clicked or activated row and makes a row
 * current when rows arrive and none is. Setting the current row from code, as select and
 * rowsInserted do, emits neither clicked nor activated and so sends no machineSelected.
 */
#include "brindlex-ui/widgets/machine_list_view.h"

#include "brindlex-ui/widgets/machine_list_model.h"

#include <QItemSelectionModel>

namespace brindlex {

MachineListView::MachineListView(QWidget* parent) : QListView(parent) {
    connect(this, &QListView::clicked, this, &MachineListView::handleSelection);
    connect(this, &QListView::activated, this, &MachineListView::handleSelection);
}

void MachineListView::setMachineModel(MachineListModel* model) {
    machineModel = model;
    setModel(model);
}

void MachineListView::select(Printer* printer) {
    if (machineModel == nullptr) return;
    // A printer that is not listed gives an invalid index, which leaves the view with no current
    // row.
    setCurrentIndex(machineModel->indexOf(printer));
}

void MachineListView::handleSelection(const QModelIndex& index) {
    emit machineSelected(machineModel != nullptr ? machineModel->machineAt(index) : nullptr);
}

void MachineListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    // The base class has to take in the new rows before one of them can become current.
    QListView::rowsInserted(parent, start, end);
    if (machineModel != nullptr && !currentIndex().isValid()) {
        setCurrentIndex(machineModel->index(start, 0, parent));
    }
}

}  // namespace brindlex
