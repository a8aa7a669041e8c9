#pragma once

#include "scan/step_widget.h"

#include <memory>

namespace Scan {

// How to set up the scanner before the calibrations of the sequence.
class PreCalibrationStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit PreCalibrationStepWidget(Context& context);
    ~PreCalibrationStepWidget() override;

protected:
    void internalStart() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
