/*
 * Computes the layout's minimum size in two passes: first the widest minimum width over all items,
 * then the sum of the heights at that width.
 */
#include "widgets/constrained_vbox_layout.h"

#include <QMargins>
#include <QWidget>

#include <algorithm>

namespace {

// The item's minimum width, also while it is hidden (a hidden widget's
// layout item reports no size at all).
int minimumWidth(QLayoutItem* item) {
    const QWidget* widget = item->widget();
    if (item->isEmpty() && widget != nullptr) {
        // An explicit minimum width wins over the hint; a widget without a hint reports -1, which
        // counts as 0.
        return widget->minimumWidth() > 0 ? widget->minimumWidth()
                                          : std::max(0, widget->minimumSizeHint().width());
    }
    return item->minimumSize().width();
}

}  // namespace

QSize ConstrainedVBoxLayout::minimumSize() const {
    // The width must be final before any height is asked for: with items 80 and 200 wide, both are
    // measured at 200.
    int width = 0;
    for (int i = 0; i < count(); ++i) {
        width = std::max(width, minimumWidth(itemAt(i)));
    }
    int height = 0;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        // Spacers also report themselves as empty, so they add no height either.
        if (item->isEmpty()) {
            continue;
        }
        height +=
            item->hasHeightForWidth() ? item->heightForWidth(width) : item->minimumSize().height();
        if (i > 0) {
            height += spacing();
        }
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(),
                 height + margins.top() + margins.bottom());
}
