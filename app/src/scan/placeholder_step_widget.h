#pragma once

#include "scan/step_widget.h"

#include <QString>

namespace Scan {

// Holds the place of a step of the side bar that the program does not have
// yet: its title, a line saying so, and the action button, which finishes
// the step so that the step graph can be followed past it.
class PlaceholderStepWidget : public StepWidget {
    Q_OBJECT
public:
    // `stepClassName` names the step this one stands for, for example
    // "Scan::PresetStepWidget".
    PlaceholderStepWidget(const QString& title, const QString& stepClassName, Context& context);
    ~PlaceholderStepWidget() override;

    const QString& stepClassName() const;

private:
    QString stepClassName_;
};

}  // namespace Scan
