/*
 * A checkable button whose arrow points right when collapsed and down when expanded. It follows
 * toggled(), so setChecked() updates the arrow just as a click does.
 */
#include "brindlex-ui/widgets/collapse_expand_header.h"

namespace brindlex {

CollapseExpandHeader::CollapseExpandHeader(const QString& text, QWidget* parent)
    : QToolButton(parent) {
    setArrowType(Qt::RightArrow);
    setText(text);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setCheckable(true);
    connect(this, &QToolButton::toggled, this, &CollapseExpandHeader::buttonToggled);
}

void CollapseExpandHeader::buttonToggled(bool checked) {
    setArrowType(checked ? Qt::DownArrow : Qt::RightArrow);
}

}  // namespace brindlex
