#pragma once

#include "scan/step_widget.h"

#include <memory>

namespace Scan {

// Updates the scanner's firmware: shows the scanner's name and firmware
// version, lets the user choose a package of the firmware catalogue or a
// package file, and follows the download and the service's upload
// (Vantrell::FirmwareUploadBase) to "Update Complete" or "Update Failed".
// While the upload runs the step cannot be left and the window cannot close.
class FirmwareUploadStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit FirmwareUploadStepWidget(Context& context);
    ~FirmwareUploadStepWidget() override;

protected:
    void internalStart() override;
    void buttonClicked() override;
    CancelResult canCancel() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
