#pragma once

#include "scan/step_widget.h"

namespace Scan {

// Shown when storing the calibration failed; "RETRY CALIBRATION" finishes it.
class WriteEepromCalibrationFailedStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit WriteEepromCalibrationFailedStepWidget(Context& context);
    ~WriteEepromCalibrationFailedStepWidget() override;
};

}  // namespace Scan
