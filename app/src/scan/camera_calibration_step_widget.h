#pragma once

#include "scan/step_widget.h"

#include <memory>

namespace Scan {

// The camera calibration from pictures the user takes one by one: each
// capture lands in the gallery, bad ones are unchecked, and "CALIBRATE"
// (with at least seven checked) has the service calibrate from the checked
// ones. "CANCEL" leaves the step.
class CameraCalibrationStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit CameraCalibrationStepWidget(Context& context);
    ~CameraCalibrationStepWidget() override;

private slots:
    void gallerySelectionChanged();
    void captureClicked();
    void captureFailed();
    void calibrateFailed();
    void invokeSaveCameraImage();
    void saveCameraImageFinished();
    void invokeCalibrateCamera();

protected:
    void internalStart() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
