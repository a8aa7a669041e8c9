#pragma once

#include "scan/step_widget.h"

#include <memory>

namespace Scan {

// Stores the calibration in the scanner's memory: up to three attempts, one
// right after the other; the third failure fails the step.
class WriteEepromCalibrationStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit WriteEepromCalibrationStepWidget(Context& context);
    ~WriteEepromCalibrationStepWidget() override;

protected:
    void internalStart() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
