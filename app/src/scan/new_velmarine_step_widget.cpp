/*
 * Builds a page of fixed greeting text and sends its picture to the view when the step starts.
 * Private creates the layout and label, the constructor hands the layout to StepWidget, and a lost
 * scanner is routed to the step's fail.
 */
#include "scan/new_velmarine_step_widget.h"

#include "scan/context.h"
#include "scan/velmarine_selection.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace Scan {

class NewVelmarineStepWidget::Private : public QObject {
public:
    explicit Private(Context& context)
        : context(context),
          contents(new QVBoxLayout),
          label(new QLabel(QStringLiteral(
              "<p>Get ready to add a whole new third dimension to your future!</p><p>This is a new "
              "Vantrell Velmarine Desktop 3D Scanner which hasn't been set up before.</p><p>Let's "
              "get it ready to scan.</p>"))) {
        label->setWordWrap(true);
        contents->addWidget(label);
        // The stretch takes the spare height, which keeps the text at the top.
        contents->addStretch();
    }

    Context& context;
    QVBoxLayout* contents;
    QLabel* label;
};

NewVelmarineStepWidget::NewVelmarineStepWidget(Context& context)
    : StepWidget(QStringLiteral("New Vantrell Velmarine"), QStringLiteral("GET STARTED"), context),
      d(std::make_unique<Private>(context)) {
    setContents(d->contents);
    connect(&context.velmarineSelection(), &VelmarineSelection::disconnected, this,
            &StepWidget::fail);
}

NewVelmarineStepWidget::~NewVelmarineStepWidget() = default;

// Sent at the start and not from the constructor, so building the step leaves the view's picture
// alone.
void NewVelmarineStepWidget::internalStart() {
    emit context().showInstructionalImage(
        QPixmap(QStringLiteral(":/velmarine/brand_spanking_new.png")));
}

}  // namespace Scan
