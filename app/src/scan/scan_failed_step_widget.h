#pragma once

#include "scan/step_widget.h"

namespace Scan {

class Context;

// "Scan Failed": shown when a first scan failed; "RETRY SCAN" finishes the
// step and the side bar starts a new scan.
class ScanFailedStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit ScanFailedStepWidget(Context& context);
    ~ScanFailedStepWidget() override;
};

}  // namespace Scan
