#pragma once

#include "scan/step_widget.h"

#include <memory>

namespace Scan {

// The step shown while the program has no connection to the background
// service: it says so, offers to restart the service and finishes by itself
// as soon as the connection is back.
class ServiceUnavailableStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit ServiceUnavailableStepWidget(Context& context);
    ~ServiceUnavailableStepWidget() override;

protected:
    void internalStart() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
