#pragma once

#include <brindlex/machine_name.h>
#include <brindlex/printer.h>

#include <QModelIndex>
#include <QStandardItem>
#include <QStandardItemModel>

namespace brindlex {

class BrindlexQt;

// The printers the service knows, one row each, kept current from the
// service's printer-added, printer-removed, connected and disconnected
// signals. Filtered to real printers or to archetypes (model-only printers),
// optionally to printers of two or more extruders, and optionally without the
// archetypes of the older single-extruder model. Rows store the printer's
// key, never the printer: every look-up goes through the client.
class MachineListModel : public QStandardItemModel {
    Q_OBJECT
public:
    class Item : public QStandardItem {
    public:
        explicit Item(const Printer& printer, bool withIcon);
        const MachineName& key() const { return key_; }

    private:
        MachineName key_;
    };

    MachineListModel(BrindlexQt& service, bool withIcons, QObject* parent = nullptr);

    bool archetypesEnabled() const;
    // The client's printer of the row, or null (no item, or the client no
    // longer knows the key).
    Printer* machineAt(const QModelIndex& index) const;
    QModelIndex indexOf(const Printer* printer) const;
    bool contains(const Printer* printer) const;

public slots:
    void update();
    void toggleArchetypes(bool archetypes);
    void toggleSingleToolMachines(bool singleToolMachines);
    void setShowQuorArchetypes(bool show);

private:
    bool accepts(const Printer& printer) const;

    BrindlexQt& service;
    bool archetypes = false;
    bool singleToolMachines = true;
    bool showQuorArchetypes = true;
    const bool withIcons;
};

}  // namespace brindlex
