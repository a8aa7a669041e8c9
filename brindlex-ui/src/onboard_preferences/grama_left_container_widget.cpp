/*
 * Lays out the left part of a form row: indent, expand button and label, from left to right.
 * Clicking the button or double-clicking the container toggles the button, and either way this
 * comes out as the collapsedOrExpanded signal.
 */
#include "brindlex-ui/onboard_preferences/grama_left_container_widget.h"

#include "brindlex-ui/onboard_preferences/grama_collapse_expand_button.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace brindlex {

namespace {
constexpr int kIndentPerLevel = 12;
}

class GramaLeftContainerWidget::Private {
public:
    QHBoxLayout* box = nullptr;
    GramaCollapseExpandButton* button = nullptr;
};

GramaLeftContainerWidget::GramaLeftContainerWidget(QWidget* label, int depth, QWidget* parent)
    : QWidget(parent), d(new Private) {
    d->box = new QHBoxLayout(this);
    d->box->setContentsMargins(0, 0, 0, 0);
    d->box->setSpacing(0);
    d->button = new GramaCollapseExpandButton(this);
    d->button->setCheckable(true);
    // Checked means expanded, so a row starts open. This comes before the connect below and
    // therefore emits no collapsedOrExpanded.
    d->button->setChecked(true);
    if (depth > 0) {
        // The indent grows with the depth: 12 pixels at depth 1, 24 at depth 2.
        d->box->addSpacing(kIndentPerLevel * depth);
    }
    d->box->addWidget(d->button, 0, Qt::AlignLeft);
    if (label != nullptr) {
        d->box->addWidget(label, 0, Qt::AlignLeft);
    }
    connect(d->button, &QAbstractButton::toggled, this,
            &GramaLeftContainerWidget::collapsedOrExpanded);
}

GramaLeftContainerWidget::~GramaLeftContainerWidget() = default;

GramaCollapseExpandButton* GramaLeftContainerWidget::button() const { return d->button; }

void GramaLeftContainerWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Goes through the button, so its arrow and the toggled signal stay in step with a plain
        // click.
        d->button->toggle();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace brindlex
