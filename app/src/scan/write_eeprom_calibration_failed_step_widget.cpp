/*
 * Supplies only a title and a button text; everything else about the step comes from the
 * StepWidget base class.
 */
#include "scan/write_eeprom_calibration_failed_step_widget.h"

namespace Scan {

WriteEepromCalibrationFailedStepWidget::WriteEepromCalibrationFailedStepWidget(Context& context)
    : StepWidget(QStringLiteral("Saving Calibration Failed"), QStringLiteral("RETRY CALIBRATION"),
                 context) {}

WriteEepromCalibrationFailedStepWidget::~WriteEepromCalibrationFailedStepWidget() = default;

}  // namespace Scan
