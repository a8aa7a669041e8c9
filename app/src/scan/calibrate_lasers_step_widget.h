#pragma once

#include "scan/step_widget.h"

#include <memory>

namespace Scan {

// The laser calibration of the calibration sequence: the service captures a
// picture without laser light, then calibrates the left laser and after it
// the right one (CalibrateLaserFlow). The pictures go into a folder of their
// own per run, kept when the setting archiveLaserCalibration is on.
class CalibrateLasersStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit CalibrateLasersStepWidget(Context& context);
    ~CalibrateLasersStepWidget() override;

protected:
    void internalStart() override;
    void buttonClicked() override;
    void onStop() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
