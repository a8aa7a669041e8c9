/*
 * Tells the user that the service is gone and offers to restart it. The button only passes the
 * request to the context; the step itself ends when the connection reports connected, whether the
 * button or something else brought the service back.
 */
#include "scan/service_unavailable_step_widget.h"

#include "scan/context.h"
#include "scan/program_texts.h"
#include "scan/theme.h"

#include <brindlex-ui/service/brindlex_qt.h>

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace Scan {

class ServiceUnavailableStepWidget::Private {
public:
    explicit Private(Context& context) : context(context) {}

    Context& context;
    // Owned by the step once the layout is its contents.
    QVBoxLayout* layout = new QVBoxLayout;
    QLabel* message = new QLabel;
    QPushButton* restart = new QPushButton;
    QLabel* support = new QLabel;
};

ServiceUnavailableStepWidget::ServiceUnavailableStepWidget(Context& context)
    : StepWidget(tr("Service Unavailable"), context), d(std::make_unique<Private>(context)) {
    // The step ends through the connection's signal, so the step's own button is not needed.
    setButtonVisible(false);
    d->message->setText(
        tr("<p>The scan management service is not available.</p><p>Click 'Restart Service' to "
           "restart the scan management service.</p>"));
    d->message->setWordWrap(true);
    d->restart->setText(tr("Restart Service"));
    makeFlatButton(d->restart);
    // Both values are filled in by one arg call, so a percent sign in the style or the address is
    // not taken for a placeholder. Escaping turns an ampersand in the address into an entity, as
    // rich text expects.
    d->support->setText(tr("If problems persist, please visit <a style='%1' href='%2'>Vantrell "
                           "Support</a>.")
                            .arg(linkStyle(false), supportPageAddress().toHtmlEscaped()));
    d->support->setWordWrap(true);
    d->support->setOpenExternalLinks(true);
    d->layout->addWidget(d->message);
    d->layout->addWidget(d->restart);
    d->layout->addWidget(d->support);
    d->layout->addStretch();
    setContents(d->layout);
    connect(d->restart, &QPushButton::clicked, &context, &Context::restartBrindlexSafely);
    // With the step as receiver, the connection is cut when the step is deleted.
    connect(&context.brindlexQt(), &brindlex::BrindlexQt::connected, this,
            &ServiceUnavailableStepWidget::finish);
}

ServiceUnavailableStepWidget::~ServiceUnavailableStepWidget() = default;

void ServiceUnavailableStepWidget::internalStart() {
    emit context().showInstructionalImage(
        QPixmap(QStringLiteral(":/velmarine/service_unavailable.png")));
}

}  // namespace Scan
