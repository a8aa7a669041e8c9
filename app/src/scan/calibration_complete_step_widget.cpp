/*
 * Shows the closing message of the calibration and records the scanner as calibrated. The record
 * is made when the step starts, not when its button is pressed, and the button's behaviour is left
 * to the base class.
 */
#include "scan/calibration_complete_step_widget.h"

#include "scan/context.h"
#include "scan/velmarine_selection.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace Scan {

class CalibrationCompleteStepWidget::Private : public QObject {
public:
    explicit Private(Context& context)
        : context(context),
          contents(new QVBoxLayout),
          label(new QLabel(QStringLiteral(
              "<p>Your Vantrell Velmarine Desktop 3D Scanner is now ready to use! Click Continue "
              "to start scanning!</p><p>Note: We recommend calibrating your turntable and lasers "
              "either once a week or every 20 scans to ensure that scan quality remains "
              "consistent.</p><p>You may need to recalibrate if you move, bump, or drop your "
              "Vantrell Velmarine.</p>"))) {
        // The paragraphs are long; without wrapping the label would ask for the width of its
        // longest one.
        label->setWordWrap(true);
        contents->addWidget(label);
        contents->addStretch();
    }

    Context& context;
    QVBoxLayout* contents;
    QLabel* label;
};

CalibrationCompleteStepWidget::CalibrationCompleteStepWidget(Context& context)
    : StepWidget(QStringLiteral("Calibration Complete"), QStringLiteral("CONTINUE"), context),
      d(std::make_unique<Private>(context)) {
    setContents(d->contents);
}

CalibrationCompleteStepWidget::~CalibrationCompleteStepWidget() = default;

void CalibrationCompleteStepWidget::internalStart() {
    // Done on every start of the step, with no check of its own that the calibrations succeeded.
    // The step must therefore be reached only after they have.
    context().velmarineSelection().markCalibrated();
    emit context().showInstructionalImage(
        QPixmap(QStringLiteral(":/velmarine/calibration_complete.png")));
}

}  // namespace Scan
