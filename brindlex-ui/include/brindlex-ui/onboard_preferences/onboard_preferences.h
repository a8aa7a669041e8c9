#pragma once

#include <brindlex/printer.h>

#include <QDialog>

#include <memory>

namespace brindlex {

class BrindlexQt;

namespace ui {

// Reads, edits, writes back and factory-resets the settings a printer keeps
// on board, shown as a filterable form.
class OnboardPreferences : public QDialog {
    Q_OBJECT
public:
    // Null, after telling the user why, for no printer, for a printer that
    // cannot print (an archetype) and when the service cannot read the
    // printer's settings now; otherwise the new dialog, not yet shown.
    static OnboardPreferences* create(BrindlexQt& connection, Printer* const printer,
                                      QWidget* const parent);

    // A dialog whose map cannot be read has the buttons only.
    OnboardPreferences(BrindlexQt& connection, Printer* printer, QWidget* parent = nullptr);
    ~OnboardPreferences() override;

public slots:
    // Asks about unsaved changes before closing.
    void reject() override;
    void eepromGramaUpdated();
    void writeChanges();
    void resetCompletelyClicked();
    void printerAdded(Printer* printer);
    void printerRemoved(Printer* printer);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace ui
}  // namespace brindlex
