#pragma once

#include <brindlex/port.h>
#include <brindlex/printer.h>

#include <QItemSelection>
#include <QListView>
#include <QModelIndex>

#include <string>

namespace brindlex {

class BrindlexQt;
class PortListModel;

// The list of ports in the control panel: one selected row at a time, nothing
// editable. The first port to appear becomes the current row by itself.
class PortListView : public QListView {
    Q_OBJECT
public:
    PortListView(BrindlexQt& connection, QWidget* parent = nullptr);
    ~PortListView() override;

    // The current row's port name, or an empty text.
    std::string portNameFromSelection() const;
    // Both throw std::logic_error "Invalid PortListModel index" when there is
    // no valid current row. The printer is null while none is bound.
    Port selectedPort();
    Printer* selectedPrinter();

    PortListModel& portListModel() const;

signals:
    void portSelectionChanged(const std::string& portName);

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    PortListModel* portModel;
};

}  // namespace brindlex
