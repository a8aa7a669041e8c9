#pragma once

#include <brindlex/machine_name.h>
#include <brindlex/printer.h>

#include <QAction>

#include <memory>

class MachineSelection;

// A checkable menu entry for one printer: choosing it makes that printer
// current, and it checks itself whenever that printer becomes current (an
// exclusive action group unchecks the others).
class MachineSelectionAction : public QAction {
    Q_OBJECT
public:
    MachineSelectionAction(MachineSelection* selection, brindlex::MachineName key,
                           const QString& text, QObject* parent);
    ~MachineSelectionAction() override;

private slots:
    void selectMachine(bool checked);
    void selectedPrinterKeyChanged(brindlex::Printer::Key printerKey);

private:
    class Private;
    std::unique_ptr<Private> d;
};
