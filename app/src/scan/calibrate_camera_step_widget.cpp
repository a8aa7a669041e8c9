/*
 * Supplies the texts, the picture and the job-creating method of the camera calibration, while the
 * base class runs the pages, the camera release and the job watch. The constructor connects the
 * method to the base, and startJob, which the base calls once the camera is released, sends the
 * call.
 */
#include "scan/calibrate_camera_step_widget.h"

#include "scan/settings.h"

#include <brindlex-ui/methods/create_job_methods.h>

namespace Scan {

class CalibrateCameraStepWidget::Private {
public:
    Private(Context& context, CalibrateCameraStepWidget& owner) : context(context), owner(owner) {}

    Context& context;
    CalibrateCameraStepWidget& owner;
    brindlex::methods::qt::CreateCalibrateCameraJob create;
};

CalibrateCameraStepWidget::CalibrateCameraStepWidget(Context& context)
    : CalibrateJobStepWidget(
          QStringLiteral("Calibrate your Camera"),
          {QStringLiteral("Orient the calibration tool with A pointing upwards"),
           QStringLiteral("Position the calibration tool on the turntable as shown, with the small "
                          "tab at the lower corner inserted into the hole at the center of the "
                          "turntable.")},
          QStringLiteral("Please wait while we calibrate your camera..."),
          QStringLiteral("Finished calibrating your camera."),
          QStringLiteral("An error occurred while calibrating your camera."),
          QPixmap(QStringLiteral(":/velmarine/calibrate_camera.png")), context),
      d(std::make_unique<Private>(context, *this)) {
    // Connected once, as `create` lives as long as the step; a repeated run uses the same
    // connections.
    followJobsOf(d->create);
}

CalibrateCameraStepWidget::~CalibrateCameraStepWidget() = default;

void CalibrateCameraStepWidget::startJob() {
    // The archive setting is read at each start, so a change applies from the next run on.
    invokeJob(d->create, d->context.settings().archiveCameraCalibration.value());
}

}  // namespace Scan
