#pragma once

#include "scan/step_widget.h"

namespace Scan {

// The step shown while the service runs but no scanner is connected. It
// shows the "no scanner" picture and ends by itself when a scanner connects
// or the service goes away, so that the router picks the next step.
class ConnectStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit ConnectStepWidget(Context& context);
    ~ConnectStepWidget() override;

protected:
    void internalStart() override;

private:
    void finishIfRunning();
};

}  // namespace Scan
