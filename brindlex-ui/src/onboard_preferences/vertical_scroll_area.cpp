/*
 * Provides a scroll area that scrolls vertically only and widens itself to fit its content.
 */
#include "brindlex-ui/onboard_preferences/vertical_scroll_area.h"

#include <QScrollBar>

namespace brindlex {

VerticalScrollArea::VerticalScrollArea(QWidget* parent) : QScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
}

void VerticalScrollArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (widget() != nullptr && verticalScrollBar() != nullptr) {
        // With the horizontal bar off, content wider than the area could not be reached, so the
        // minimum width covers the content's minimum plus the vertical bar.
        setMinimumWidth(widget()->minimumWidth() + verticalScrollBar()->width());
    }
}

}  // namespace brindlex
