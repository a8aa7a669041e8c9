/*
 * Draws a checkable arrow button for a form row: pointing down while checked, right while not, and
 * nothing at all until the row is said to have children.
 */
#include "brindlex-ui/onboard_preferences/grama_collapse_expand_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace brindlex {

class GramaCollapseExpandButton::Private {
public:
    bool hasChildren = false;
};

GramaCollapseExpandButton::GramaCollapseExpandButton(QWidget* parent)
    : QAbstractButton(parent), d(new Private) {}

GramaCollapseExpandButton::~GramaCollapseExpandButton() = default;

bool GramaCollapseExpandButton::hasChildren() const { return d->hasChildren; }

void GramaCollapseExpandButton::setHasChildren(bool hasChildren) {
    d->hasChildren = hasChildren;
    update();
}

QSize GramaCollapseExpandButton::sizeHint() const { return QSize(24, 24); }

void GramaCollapseExpandButton::paintEvent(QPaintEvent*) {
    // A row without children gets no arrow, but the button stays in the layout with its 24 by 24
    // size hint, so it takes up room beside the label all the same.
    if (!d->hasChildren) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QStyleOption option;
    option.initFrom(this);
    option.rect = rect();
    style()->drawPrimitive(
        isChecked() ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight, &option,
        &painter, this);
}

}  // namespace brindlex
