#pragma once

#include "scan/step_widget.h"

#include <memory>

namespace Scan {

// The end of the calibration sequence: the scanner now counts as calibrated.
class CalibrationCompleteStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit CalibrationCompleteStepWidget(Context& context);
    ~CalibrationCompleteStepWidget() override;

protected:
    void internalStart() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
