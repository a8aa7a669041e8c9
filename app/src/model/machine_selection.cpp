/*
 * Follows the printer service and keeps one printer selected for a window. Service events and
 * explicit choices by type or key lead to select(), which stores the printer and emits the signals
 * for what changed. When no type is known, the search falls back on the last type stored in the
 * preferences. Printer calls that throw a runtime_error are logged and read as an unknown type or
 * an empty key, so the getters can be used without a printer.
 */
#include "model/machine_selection.h"

#include "core/preferences.h"

#include <brindlex-ui/core/printer_type.h>
#include <brindlex-ui/widgets/color_combo_box.h>
#include <brindlex/log.h>

#include <exception>
#include <stdexcept>

namespace {

QColor firstFilamentColor() {
    return brindlex::ColorComboBox::colorToQColor(brindlex::ColorComboBox::Red);
}

std::string humanName(brindlex::Printer::Type type) {
    return brindlex::printerTypeToHumanString(type, brindlex::PrinterStringShort).toStdString();
}

}  // namespace

// Owns none of what it points to: the connection and the preferences must outlive the selection.
class MachineSelection::Private {
public:
    Private(brindlex::BrindlexQt& connection, Preferences* preferences)
        : connection(connection), preferences(preferences) {}

    brindlex::BrindlexQt& connection;
    Preferences* preferences;
    // Null while no printer is selected.
    brindlex::Printer* current = nullptr;
};

MachineSelection::MachineSelection(brindlex::BrindlexQt& connection, Preferences* preferences,
                                   QObject* parent)
    : QObject(parent), d(new Private(connection, preferences)) {
    connect(&connection, &brindlex::BrindlexQt::connected, this,
            &MachineSelection::brindlexChanged);
    connect(&connection, &brindlex::BrindlexQt::disconnected, this,
            &MachineSelection::brindlexChanged);
    connect(&connection, &brindlex::BrindlexQt::printerAdded, this,
            &MachineSelection::printerAdded);
    connect(&connection, &brindlex::BrindlexQt::printerRemoved, this,
            &MachineSelection::printerRemoved);
    selectType(brindlex::Printer::TYPE_UNKNOWN);
    BRINDLEX_LOG_INFO << "Initialized MachineSelection " << this << " with machine "
                      << humanName(machineType()) << " (" << d->current << ")" << std::endl;
}

MachineSelection::~MachineSelection() = default;

brindlex::Printer* MachineSelection::printer() const { return d->current; }

brindlex::Printer::Type MachineSelection::machineType() const {
    if (d->current == nullptr) {
        return brindlex::Printer::TYPE_UNKNOWN;
    }
    try {
        return d->current->type();
    } catch (const std::runtime_error& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        return brindlex::Printer::TYPE_UNKNOWN;
    }
}

brindlex::Printer::Key MachineSelection::printerKey() const {
    if (d->current == nullptr) {
        return brindlex::Printer::Key();
    }
    try {
        return d->current->key();
    } catch (const std::runtime_error& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        return brindlex::Printer::Key();
    }
}

// False without a printer, so the window then shows the single-extruder form.
bool MachineSelection::dualExtrusionUI() const {
    return d->current != nullptr && d->current->numberOfExtruders() > 1;
}

// With two extruders both colours come from the preferences. With one, or with no printer,
// toolhead 0 has the fixed first filament colour, and only toolhead 1 reads the preferences.
QColor MachineSelection::extruderColor(int toolhead) const {
    if (dualExtrusionUI()) {
        return toolhead == 0 ? d->preferences->leftExtruderColor()
                             : d->preferences->rightExtruderColor();
    }
    return toolhead == 1 ? d->preferences->rightExtruderColor() : firstFilamentColor();
}

void MachineSelection::select(brindlex::Printer* p) {
    // Clearing the selection emits this one signal; the type, key and colour signals are left out.
    if (p == nullptr) {
        d->current = nullptr;
        emit selected(nullptr);
        return;
    }
    // The old values are taken from the printer still selected, so they must be read before
    // current is replaced, and that printer must still exist.
    const bool wasDual = dualExtrusionUI();
    const brindlex::Printer::Type oldType = machineType();
    const brindlex::Printer::Key oldKey = printerKey();

    d->current = p;
    // Emitted after current is set, so slots that ask printer() get the new one, and before the
    // more specific signals below.
    emit selected(p);

    const brindlex::Printer::Key newKey = printerKey();
    const brindlex::Printer::Type newType = machineType();
    const bool dual = dualExtrusionUI();
    if (dual != wasDual) {
        emit dualExtrusionUIToggled(dual);
    }
    if (newType != oldType) {
        emit machineTypeChanged(newType);
    }
    if (oldKey != newKey) {
        emit printerKeyChanged(newKey);
    }
    // Sent for every printer selected, even the same one again, since no colours are compared.
    emitExtruderColorsChanged();
}

void MachineSelection::selectType(brindlex::Printer::Type machineType) {
    try {
        const brindlex::Printer::Type wanted = machineType == brindlex::Printer::TYPE_UNKNOWN
                                                   ? d->preferences->lastMachineType()
                                                   : machineType;
        // Two passes over the same list make a connected printer win: if the first match is
        // offline and a later one is connected, the later one is taken. The second pass accepts an
        // offline printer when no connected one has the type.
        const std::vector<brindlex::Printer*> printers = d->connection.printers();
        for (brindlex::Printer* p : printers) {
            if (p->isConnected() && p->type() == wanted) {
                select(p);
                return;
            }
        }
        for (brindlex::Printer* p : printers) {
            if (p->type() == wanted) {
                select(p);
                return;
            }
        }
        BRINDLEX_LOG_ERROR << "No machine for machineType found" << std::endl;
        d->current = nullptr;
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

void MachineSelection::selectKey(brindlex::Printer::Key key) {
    try {
        // If the lookup throws, select() is not reached and the present selection stays.
        select(d->connection.printerFromKey(key));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

// The pair equals extruderColor(0) and extruderColor(1) for the present printer.
void MachineSelection::emitExtruderColorsChanged() {
    const QColor right = d->preferences->rightExtruderColor();
    const QColor left =
        dualExtrusionUI() ? d->preferences->leftExtruderColor() : firstFilamentColor();
    emit extruderColorsChanged(left, right);
}

// Serves both the connected and the disconnected signal and tells them apart by asking the
// connection.
void MachineSelection::brindlexChanged() {
    if (!d->connection.isConnected()) {
        d->current = nullptr;
        emit selected(nullptr);
        return;
    }
    // Searches again for the type in use. After a disconnection current is null, so the type is
    // unknown and the one remembered in the preferences is looked for instead.
    selectType(machineType());
    BRINDLEX_LOG_INFO << "Updated MachineSelection " << this << " with machine "
                      << humanName(machineType()) << " (" << d->current << ")" << std::endl;
}

void MachineSelection::printerAdded(brindlex::Printer* printer) {
    // Printers that cannot print are passed over; one that can becomes the selection at once, even
    // if another was selected.
    if (printer != nullptr && !printer->canPrint()) {
        return;
    }
    select(printer);
}

void MachineSelection::printerRemoved(brindlex::Printer* printer) {
    // Losing a printer that is not selected changes nothing.
    if (printer == nullptr || printer != d->current) {
        return;
    }
    try {
        // Looks for a replacement of the same type, so that the window's settings for that type
        // still fit.
        selectType(printer->type());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}
