/*
 * Offers the machines of a MachineListModel in a combo box and reports the chosen one as a Printer
 * pointer. The model follows the service by itself; a change of the current index, whether made by
 * the user, a select overload or rows coming and going, ends in handleSelection, which emits
 * machineSelected. The select overloads keep the current row when nothing matches.
 */
#include "brindlex-ui/widgets/machine_combo_box.h"

#include "brindlex-ui/service/brindlex_qt.h"
#include "brindlex-ui/widgets/machine_list_model.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace brindlex {

class MachineComboBox::Private {
public:
    explicit Private(BrindlexQt& service) : service(service), model(service, false) {}

    BrindlexQt& service;
    // Declared before the combo box, which is a child widget: the combo box
    // is destroyed first (with the widget) while the model is still there.
    MachineListModel model;
    QComboBox* comboBox = nullptr;
};

MachineComboBox::MachineComboBox(BrindlexQt& service, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>(service)) {
    d->comboBox = new QComboBox(this);
    d->comboBox->setModel(&d->model);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->comboBox);
    connect(d->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MachineComboBox::handleSelection);
    // The combo box took its first row in setModel, before the connection existed, so
    // handleSelection has not run and the enabled state is set here.
    setEnabled(d->model.rowCount() > 0);
}

// Members are destroyed before the QWidget base deletes its children, so without the explicit
// delete the combo box would still be alive when d takes the model away.
MachineComboBox::~MachineComboBox() {
    // The combo box must not outlive its model.
    delete d->comboBox;
    d->comboBox = nullptr;
}

MachineListModel* MachineComboBox::model() const { return &d->model; }

QComboBox* MachineComboBox::comboBox() const { return d->comboBox; }

// When the last row goes, row is -1: the index is invalid, machineAt returns null, and listeners
// get machineSelected(nullptr) while the widget is disabled.
void MachineComboBox::handleSelection(int row) {
    setEnabled(d->model.rowCount() > 0);
    emit machineSelected(d->model.machineAt(d->model.index(row, 0)));
}

Printer* MachineComboBox::machine() const {
    return d->model.machineAt(d->model.index(d->comboBox->currentIndex(), 0));
}

QList<Printer*> MachineComboBox::machines() const {
    QList<Printer*> list;
    for (int row = 0; row < d->model.rowCount(); ++row) {
        list.append(d->model.machineAt(d->model.index(row, 0)));
    }
    return list;
}

bool MachineComboBox::archetypesEnabled() const { return d->model.archetypesEnabled(); }

void MachineComboBox::select(Printer* printer) {
    const QModelIndex index = d->model.indexOf(printer);
    if (index.isValid() && index.row() < d->comboBox->count()) {
        d->comboBox->setCurrentIndex(index.row());
    }
}

// Compares names as UTF-8 bytes, so case matters. The loop does not stop at a match: if rows 1 and
// 3 share the name, row 3 ends up current.
void MachineComboBox::select(QString name) {
    if (!d->service.isConnected()) return;
    const QByteArray wanted = name.toUtf8();
    for (int row = 0; row < d->model.rowCount(); ++row) {
        const Printer* printer = d->model.machineAt(d->model.index(row, 0));
        if (printer != nullptr && QByteArray::fromStdString(printer->key().name()) == wanted) {
            d->comboBox->setCurrentIndex(row);
        }
    }
}

void MachineComboBox::select(Printer::Type type) {
    for (int row = 0; row < d->model.rowCount(); ++row) {
        const Printer* printer = d->model.machineAt(d->model.index(row, 0));
        if (printer != nullptr && printer->type() == type) d->comboBox->setCurrentIndex(row);
    }
}

void MachineComboBox::toggleArchetypes(bool archetypes) {
    // The machine has to be read before the toggle, because the two modes share no rows and the
    // update removes the current one. Its type is then used to find a counterpart among the new
    // rows.
    const Printer* current = machine();
    d->model.toggleArchetypes(archetypes);
    if (current != nullptr) select(current->type());
}

void MachineComboBox::toggleSingleToolMachines(bool value) {
    d->model.toggleSingleToolMachines(value);
}

void MachineComboBox::setShowQuorArchetypes(bool value) { d->model.setShowQuorArchetypes(value); }

}  // namespace brindlex
