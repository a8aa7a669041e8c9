#pragma once

#include <brindlex/printer.h>

#include <QListView>

namespace brindlex {

class MachineListModel;

// The list form over a machine list model: reports the printer of the row
// the user picks.
class MachineListView : public QListView {
    Q_OBJECT
public:
    explicit MachineListView(QWidget* parent = nullptr);

    // Takes a MachineListModel; the view reports its printers.
    void setMachineModel(MachineListModel* model);

signals:
    void machineSelected(Printer* printer);

public slots:
    void select(Printer* printer);
    void handleSelection(const QModelIndex& index);

protected slots:
    // With nothing current yet, the first row that arrives becomes current.
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    MachineListModel* machineModel = nullptr;
};

}  // namespace brindlex
