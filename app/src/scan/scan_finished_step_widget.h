#pragma once

#include "scan/step_widget.h"

#include <memory>

namespace Scan {

class Context;

// "Scan Complete!": where the scan was saved, its private backup to the
// sharing service when the user enabled that, and four actions: share the
// scan (or view it once shared), open it in the printing program, save a
// copy elsewhere, scan again (which ends the step).
class ScanFinishedStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit ScanFinishedStepWidget(Context& context);
    ~ScanFinishedStepWidget() override;

protected:
    void internalStart() override;
    void onStop() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
