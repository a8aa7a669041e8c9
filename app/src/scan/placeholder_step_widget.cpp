/*
 * Builds a step page with a fixed notice and a "Continue" button, and adds no start work of its
 * own. The class name it is given is stored and handed back, and has no effect on the page.
 */
#include "scan/placeholder_step_widget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Scan {

PlaceholderStepWidget::PlaceholderStepWidget(const QString& title, const QString& stepClassName,
                                             Context& context)
    : StepWidget(title, tr("Continue"), context), stepClassName_(stepClassName) {
    auto* layout = new QVBoxLayout;
    auto* label = new QLabel(tr("This step is not available yet."));
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addStretch();
    setContents(layout);
}

PlaceholderStepWidget::~PlaceholderStepWidget() = default;

const QString& PlaceholderStepWidget::stepClassName() const { return stepClassName_; }

}  // namespace Scan
