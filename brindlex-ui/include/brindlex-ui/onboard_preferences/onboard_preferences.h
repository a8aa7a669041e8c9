#pragma once

#include <brindlex/printer.h>

#include <QDialog>

namespace brindlex {

class BrindlexQt;

namespace ui {

// Reads, edits and writes back the settings a printer keeps on board.
class OnboardPreferences : public QDialog {
    Q_OBJECT
public:
    // Null, after telling the user why, for no printer, for a printer that
    // cannot print (an archetype) and when the service cannot read the
    // printer's settings now; otherwise the new dialog, not yet shown.
    static OnboardPreferences* create(BrindlexQt& connection, Printer* const printer,
                                      QWidget* const parent);

    OnboardPreferences(BrindlexQt& connection, Printer* printer, QWidget* parent = nullptr);
    ~OnboardPreferences() override;
};

}  // namespace ui
}  // namespace brindlex
