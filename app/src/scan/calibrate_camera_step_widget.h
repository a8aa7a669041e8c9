#pragma once

#include "scan/calibrate_job_step_widget.h"

#include <memory>

namespace Scan {

// The camera calibration of the calibration sequence, run by the service as a
// job ("create_calibrate_camera_job").
class CalibrateCameraStepWidget : public CalibrateJobStepWidget {
    Q_OBJECT
public:
    explicit CalibrateCameraStepWidget(Context& context);
    ~CalibrateCameraStepWidget() override;

protected:
    void startJob() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
