#pragma once

#include <QScrollArea>

namespace brindlex {

// A scroll area that only scrolls vertically: it widens itself to its widget's
// minimum width plus the vertical scroll bar, so nothing needs scrolling sideways.
class VerticalScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit VerticalScrollArea(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace brindlex
