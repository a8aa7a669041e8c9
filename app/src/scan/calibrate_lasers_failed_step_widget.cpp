/*
 * Shows a fixed message with a RETRY button and keeps no state of its own; the button's behaviour
 * comes from the base class, as nothing is overridden here.
 */
#include "scan/calibrate_lasers_failed_step_widget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Scan {

CalibrateLasersFailedStepWidget::CalibrateLasersFailedStepWidget(Context& context)
    : StepWidget(QStringLiteral("Calibration Failed"), QStringLiteral("RETRY"), context) {
    auto* contents = new QVBoxLayout;
    contents->addWidget(
        new QLabel(QStringLiteral("An error occurred during laser calibration. Please retry.")));
    contents->addStretch();
    setContents(contents);
}

CalibrateLasersFailedStepWidget::~CalibrateLasersFailedStepWidget() = default;

}  // namespace Scan
