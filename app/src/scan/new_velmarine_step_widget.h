#pragma once

#include "scan/step_widget.h"

#include <memory>

namespace Scan {

// The greeting of a scanner that holds no user calibration yet; unplugging
// the scanner fails it.
class NewVelmarineStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit NewVelmarineStepWidget(Context& context);
    ~NewVelmarineStepWidget() override;

protected:
    void internalStart() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
