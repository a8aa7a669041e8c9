/*
 * Shows the port model as a single-selection list and answers which port or printer is current.
 * Selection changes go out as portSelectionChanged with the port name. A list without a current
 * row takes the first row that is inserted.
 */
#include "brindlex-ui/control_panel/port_list_view.h"

#include "brindlex-ui/control_panel/port_list_model.h"
#include "util/ui_log.h"

#include <stdexcept>

namespace brindlex {

PortListView::PortListView(BrindlexQt& connection, QWidget* parent)
    : QListView(parent), portModel(new PortListModel(connection, this)) {
    setModel(portModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    // The model was filled before it was attached, so rowsInserted has not run for these rows.
    // With an empty model the index is invalid and nothing is selected.
    setCurrentIndex(portModel->index(0, 0));
}

PortListView::~PortListView() = default;

PortListModel& PortListView::portListModel() const { return *portModel; }

// Returns an empty name when no row is current, where selectedPort and selectedPrinter throw.
std::string PortListView::portNameFromSelection() const {
    try {
        return portModel->portItem(currentIndex())->port().name;
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogSpam, QString::fromUtf8(e.what()));
        return std::string();
    }
}

Port PortListView::selectedPort() { return portModel->portFromIndex(currentIndex()); }

Printer* PortListView::selectedPrinter() { return portModel->portItem(currentIndex())->printer(); }

void PortListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QListView::rowsInserted(parent, start, end);
    if (!currentIndex().isValid()) setCurrentIndex(portModel->index(start, 0));
}

void PortListView::selectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    try {
        const QModelIndex current = currentIndex();
        // An empty name tells listeners that no row is current.
        emit portSelectionChanged(current.isValid() ? portModel->portItem(current)->port().name
                                                    : std::string());
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

}  // namespace brindlex
