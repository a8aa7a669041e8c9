/*
 * Ties a checkable menu action to one printer key, in both directions: triggering it selects the
 * key, and a selection made elsewhere checks it.
 */
#include "view/machine_selection_action.h"

#include "model/machine_selection.h"

class MachineSelectionAction::Private {
public:
    MachineSelection* selection;
    brindlex::MachineName key;
};

MachineSelectionAction::MachineSelectionAction(MachineSelection* selection,
                                               brindlex::MachineName key, const QString& text,
                                               QObject* parent)
    : QAction(text, parent), d(new Private{selection, key}) {
    connect(this, &QAction::triggered, this, &MachineSelectionAction::selectMachine);
    connect(selection, &MachineSelection::printerKeyChanged, this,
            &MachineSelectionAction::selectedPrinterKeyChanged);
    setCheckable(true);
    // The signal reports later changes only, so the present selection is read once here.
    if (selection->printerKey() == key) {
        setChecked(true);
    }
}

MachineSelectionAction::~MachineSelectionAction() = default;

void MachineSelectionAction::selectMachine(bool checked) {
    // Triggering that unchecks the action selects nothing.
    if (checked) {
        d->selection->selectKey(d->key);
    }
}

void MachineSelectionAction::selectedPrinterKeyChanged(brindlex::Printer::Key printerKey) {
    if (printerKey == d->key) {
        // setChecked() emits toggled() but not triggered(), so this doesn't call selectMachine()
        // again.
        setChecked(true);
    }
}
