#pragma once

#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/printer.h>

#include <QColor>
#include <QObject>

#include <memory>

class Preferences;

// The printer a main window currently works for (the current printer): its
// build volume, type, key, extruder count and colours. It is chosen from the
// service's printers (attached printers first, then the archetype of the
// type), follows the connection and printers coming and going, and announces
// every change by its signals. The printer records belong to the client
// library; the selection never frees one.
class MachineSelection : public QObject {
    Q_OBJECT
public:
    // Picks a printer of the preferred type (Preferences::lastMachineType)
    // at once; none while the client knows no printers.
    MachineSelection(brindlex::BrindlexQt& connection, Preferences* preferences, QObject* parent);
    ~MachineSelection() override;

    // The current printer; null when none is selected.
    brindlex::Printer* printer() const;
    // TYPE_UNKNOWN when none is selected.
    brindlex::Printer::Type machineType() const;
    // An invalid key when none is selected.
    brindlex::Printer::Key printerKey() const;
    // A current printer with more than one extruder.
    bool dualExtrusionUI() const;
    // The colour of a scene toolhead (0 left, 1 right): the colour
    // preferences on a multi-extruder printer; otherwise the right colour
    // for toolhead 1 and the first filament colour for any other.
    QColor extruderColor(int toolhead) const;

signals:
    // In this order after a change of printer: selected, then, where they
    // changed, dualExtrusionUIToggled, machineTypeChanged, printerKeyChanged,
    // and extruderColorsChanged last.
    void selected(brindlex::Printer* p);
    void machineTypeChanged(brindlex::Printer::Type type);
    void printerKeyChanged(brindlex::Printer::Key key);
    void dualExtrusionUIToggled(bool on);
    void extruderColorsChanged(QColor leftExtruderColor, QColor rightExtruderColor);

public slots:
    // Null clears the selection, emitting only selected(nullptr).
    void select(brindlex::Printer* p);
    // An attached printer of the type, else any printer of it (its archetype);
    // type 0 stands for the preferred type. With no printer of the type the
    // selection is cleared without a signal.
    void selectType(brindlex::Printer::Type machineType);
    void selectKey(brindlex::Printer::Key key);
    void emitExtruderColorsChanged();

private slots:
    void brindlexChanged();
    void printerAdded(brindlex::Printer* printer);
    void printerRemoved(brindlex::Printer* printer);

private:
    class Private;
    std::unique_ptr<Private> d;
};
