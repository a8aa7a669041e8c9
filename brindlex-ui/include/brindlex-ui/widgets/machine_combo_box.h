#pragma once

#include <brindlex/printer.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QComboBox;

namespace brindlex {

class BrindlexQt;
class MachineListModel;

// A combo box of the printers the service knows, reporting the selected one.
// Enabled only while it lists any printer.
class MachineComboBox : public QWidget {
    Q_OBJECT
public:
    MachineComboBox(BrindlexQt& service, QWidget* parent = nullptr);
    ~MachineComboBox() override;

    Printer* machine() const;
    QList<Printer*> machines() const;
    bool archetypesEnabled() const;

    MachineListModel* model() const;
    QComboBox* comboBox() const;

signals:
    void machineSelected(Printer* printer);

public slots:
    void select(Printer* printer);
    // By the printer's key name (exact), only while connected; the last
    // matching row wins.
    void select(QString name);
    // The last row of a printer of that type wins.
    void select(brindlex::Printer::Type type);
    // Switches between real printers and archetypes and keeps the selection
    // on the same printer model.
    void toggleArchetypes(bool archetypes);
    void toggleSingleToolMachines(bool singleToolMachines);
    void setShowQuorArchetypes(bool show);

protected slots:
    void handleSelection(int row);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
