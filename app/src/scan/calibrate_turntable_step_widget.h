#pragma once

#include "scan/calibrate_job_step_widget.h"

#include <memory>

namespace Scan {

// The turntable calibration of the calibration sequence, run by the service as a
// job ("create_calibrate_turntable_job").
class CalibrateTurntableStepWidget : public CalibrateJobStepWidget {
    Q_OBJECT
public:
    explicit CalibrateTurntableStepWidget(Context& context);
    ~CalibrateTurntableStepWidget() override;

protected:
    void startJob() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
