/*
 * Shows fixed advice on lighting and the lens filter, and sends the matching picture when the step
 * starts. Private builds the label and the bulleted list into one layout, which the constructor
 * passes to StepWidget. No signals are connected here, so moving on is left to the base class.
 */
#include "scan/pre_calibration_step_widget.h"

#include "scan/context.h"

#include <widgets/bulleted_label_list.h>

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace Scan {

class PreCalibrationStepWidget::Private : public QObject {
public:
    // The second bullet goes through fromUtf8 because its curly apostrophe is outside ASCII and
    // the narrow literal has to be decoded as UTF-8.
    explicit Private(Context& context)
        : context(context),
          contents(new QVBoxLayout),
          label(new QLabel(QStringLiteral(
              "We're going to calibrate your Vantrell Velmarine Desktop 3D Scanner to ensure the "
              "best possible scan quality. "))),
          list(new BulletedLabelList(
              {QStringLiteral(
                   "Set up your Vantrell Velmarine in normal-to-bright indoor lighting."),
               QString::fromUtf8(
                   "Ensure that your light source comes from behind your scanner. The "
                   "light source should not be directly overhead or in the "
                   "camera\u2019s line of sight."),
               QStringLiteral("Ensure that the filter is positioned over the camera lens.")})) {
        label->setWordWrap(true);
        contents->addWidget(label);
        contents->addWidget(list);
    }

    Context& context;
    QVBoxLayout* contents;
    QLabel* label;
    BulletedLabelList* list;
};

PreCalibrationStepWidget::PreCalibrationStepWidget(Context& context)
    : StepWidget(QStringLiteral("Prepare to Calibrate"), QStringLiteral("CONTINUE"), context),
      d(std::make_unique<Private>(context)) {
    setContents(d->contents);
}

PreCalibrationStepWidget::~PreCalibrationStepWidget() = default;

// Runs when the step starts, so the picture replaces the view's content then and not while the
// steps are being built.
void PreCalibrationStepWidget::internalStart() {
    emit context().showInstructionalImage(
        QPixmap(QStringLiteral(":/velmarine/pre_calibration.png")));
}

}  // namespace Scan
