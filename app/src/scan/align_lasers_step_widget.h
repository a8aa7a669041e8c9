#pragma once

#include "scan/step_widget.h"

#include <memory>

namespace suite {
class TimerSource;
}

namespace Scan {

// The user aligns the lasers by hand: the step switches both on (retrying
// every second, up to 20 times, when the scanner refuses) and switches them
// off again whenever it ends.
class AlignLasersStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit AlignLasersStepWidget(Context& context);
    // With the retry timer from that source.
    AlignLasersStepWidget(Context& context, suite::TimerSource& timers);
    ~AlignLasersStepWidget() override;

protected:
    void internalStart() override;
    void onStop() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
