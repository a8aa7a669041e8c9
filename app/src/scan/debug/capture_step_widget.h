#pragma once

#include "scan/step_widget.h"

#include <memory>

namespace Scan {

// The capture utility: captures one picture of the scanner's camera with the
// chosen exposure and lasers, offers to save it as a PNG file and shows it
// in a window of its own.
class CaptureStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit CaptureStepWidget(Context& context);
    ~CaptureStepWidget() override;

protected:
    void internalStart() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
