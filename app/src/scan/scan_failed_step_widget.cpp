/*
 * Supplies only the title and button text; the behaviour is StepWidget's own.
 */
#include "scan/scan_failed_step_widget.h"

namespace Scan {

ScanFailedStepWidget::ScanFailedStepWidget(Context& context)
    : StepWidget(tr("Scan Failed"), tr("RETRY SCAN"), context) {}

ScanFailedStepWidget::~ScanFailedStepWidget() = default;

}  // namespace Scan
