#pragma once

#include <QWidget>

#include <memory>

class MachineSelection;

namespace brindlex {
class BrindlexQt;
class Printer;
}  // namespace brindlex

// Which printer the window works for: the model's picture and name, or a
// warning when the service or the printer is missing; the printer's
// temperatures in the tool tip.
class PrinterPanel : public QWidget {
    Q_OBJECT
public:
    PrinterPanel(brindlex::BrindlexQt& connection, MachineSelection* selection, QWidget* parent);
    ~PrinterPanel() override;

    // The model's name or the warning.
    QString text() const;
    // The picture shown.
    QPixmap picture() const;

public slots:
    // Shows the printer (null: none).
    void machineSelected(brindlex::Printer* printer);
    // Refreshes the tool tip when the printer is the one shown.
    void updateTemperatures(brindlex::Printer* printer);

private:
    class Private;
    std::unique_ptr<Private> d;
};
