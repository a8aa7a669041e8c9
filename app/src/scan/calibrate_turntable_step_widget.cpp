/*
 * Fills the shared job step with the turntable's texts, picture and job-creating method. Once the
 * camera is free the base class calls startJob, which sends the call through invokeJob. The job id
 * or the failure that comes back reaches the base through the connections made in the constructor,
 * and the page changes, the progress and the retry are left to the base.
 */
#include "scan/calibrate_turntable_step_widget.h"

#include "scan/settings.h"

#include <brindlex-ui/methods/create_job_methods.h>

namespace Scan {

class CalibrateTurntableStepWidget::Private {
public:
    Private(Context& context, CalibrateTurntableStepWidget& owner)
        : context(context), owner(owner) {}

    Context& context;
    CalibrateTurntableStepWidget& owner;
    brindlex::methods::qt::CreateCalibrateTurntableJob create;
};

CalibrateTurntableStepWidget::CalibrateTurntableStepWidget(Context& context)
    : CalibrateJobStepWidget(
          QStringLiteral("Calibrate your Turntable"),
          {QStringLiteral("Flip the calibration tool over so that B points upwards."),
           QStringLiteral("Position the calibration tool on the turntable as shown, with the small "
                          "tab at the lower edge inserted into the hole at the center of the "
                          "turntable.")},
          QStringLiteral("Please wait while we calibrate your turntable..."),
          QStringLiteral("Finished calibrating your turntable."),
          QStringLiteral("An error occurred while calibrating your turntable."),
          QPixmap(QStringLiteral(":/velmarine/calibrate_turntable.png")), context),
      d(std::make_unique<Private>(context, *this)) {
    followJobsOf(d->create);
}

CalibrateTurntableStepWidget::~CalibrateTurntableStepWidget() = default;

void CalibrateTurntableStepWidget::startJob() {
    // With the setting on, the job gets a new folder for its images; with it off, the archive flag
    // is 0.
    invokeJob(d->create, d->context.settings().archiveTurntableCalibration.value());
}

}  // namespace Scan
