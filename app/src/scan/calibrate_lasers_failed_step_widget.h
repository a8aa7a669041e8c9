#pragma once

#include "scan/step_widget.h"

namespace Scan {

// Shown when the laser calibration failed; "RETRY" finishes it.
class CalibrateLasersFailedStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit CalibrateLasersFailedStepWidget(Context& context);
    ~CalibrateLasersFailedStepWidget() override;
};

}  // namespace Scan
