#pragma once

class QWidget;

namespace brindlex {

// Once the widget has been polished (so its style has set its font), makes
// its font a quarter larger, truncated to whole points.
void enlargeFont(QWidget* widget);

}  // namespace brindlex
