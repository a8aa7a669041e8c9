/*
 * Tells the user to connect a scanner and ends itself on the service's disconnected signal or the
 * selection's connected signal. Both connections are made once, in the constructor, and last as
 * long as the widget, whether or not the step is running.
 */
#include "scan/connect_step_widget.h"

#include "scan/context.h"
#include "scan/velmarine_selection.h"

#include <brindlex-ui/service/brindlex_qt.h>

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace Scan {

ConnectStepWidget::ConnectStepWidget(Context& context)
    : StepWidget(tr("No Vantrell Velmarine Connected"), context) {
    // The step ends by a signal, so the user has nothing to press.
    setButtonVisible(false);
    auto* layout = new QVBoxLayout;
    auto* label =
        new QLabel(tr("Ensure that your Vantrell Velmarine Desktop 3D Scanner is "
                      "connected to your computer and powered on."));
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addStretch();
    setContents(layout);
    connect(&context.brindlexQt(), &brindlex::BrindlexQt::disconnected, this,
            &ConnectStepWidget::finishIfRunning);
    connect(&context.velmarineSelection(), &VelmarineSelection::connected, this,
            &ConnectStepWidget::finishIfRunning);
}

ConnectStepWidget::~ConnectStepWidget() = default;

void ConnectStepWidget::internalStart() {
    // The image reader finds the picture by trying the suffixes it knows.
    emit context().showInstructionalImage(
        QPixmap(QStringLiteral(":/velmarine/no_scanner_connected")));
}

void ConnectStepWidget::finishIfRunning() {
    // The signals also arrive before the step starts and after it ends; finish() must then not be
    // called.
    if (isRunning()) finish();
}

}  // namespace Scan
