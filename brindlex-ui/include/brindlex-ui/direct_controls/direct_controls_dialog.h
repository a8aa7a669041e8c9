#pragma once

#include <brindlex/machine_name.h>

#include <QDialog>

#include <memory>

namespace brindlex {

class BrindlexQt;
class ExtruderControlWidget;

// Acts on one connected printer without a print job: homes its axes, runs
// the calibration script of the older model, and holds the extruder controls.
class DirectControlsDialog : public QDialog {
    Q_OBJECT
public:
    DirectControlsDialog(BrindlexQt& connection, const MachineName& machine,
                         QWidget* parent = nullptr);
    ~DirectControlsDialog() override;

    ExtruderControlWidget& extruderControls() const;

public slots:
    // Asks the user to get the printer ready, runs the script and reports
    // that it is done. Only for the older model.
    void slotCalibrateQuor();
    void slotHome();

private:
    void initHeader();

    class Private;
    std::unique_ptr<Private> d;
};

// True when the client knows the printer of that key and it is of the older
// model (single or dual); false otherwise, also on a failure (logged).
bool isQuor(BrindlexQt& connection, const MachineName& machine);

}  // namespace brindlex
