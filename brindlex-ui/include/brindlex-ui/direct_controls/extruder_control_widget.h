#pragma once

#include <brindlex/machine_name.h>
#include <brindlex/printer.h>

#include <QFrame>

#include <memory>

namespace brindlex {

class BrindlexQt;

// Heats or cools one extruder of a printer and feeds filament into or out of
// it. On a printer with two extruders a selector picks the left or the right
// one. The heat button follows the target temperature the printer reports:
// "Heat" while the target is 0, "Stop Heating" otherwise.
class ExtruderControlWidget : public QFrame {
    Q_OBJECT
public:
    ExtruderControlWidget(BrindlexQt& connection, const MachineName& machine,
                          QWidget* parent = nullptr);
    ~ExtruderControlWidget() override;

    // The printer's toolhead index the controls act on: 1 while "Left
    // Extruder" is selected, 0 for the right or only extruder.
    Printer::Toolhead selectedToolhead() const;

public slots:
    void setTemperatureClicked();
    void printerChanged(Printer* printer);
    void unloadClicked();
    void loadClicked();
    void slotStopJogging();
    void sanitize();

private:
    void jogExtruder(bool reverse);

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
