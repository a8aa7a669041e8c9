#pragma once

#include <QWidget>

#include <memory>

namespace brindlex {

class GramaCollapseExpandButton;

// The label column of one form row: an indent for the row's depth, the
// collapse arrow and the row's label. A double click toggles the arrow.
class GramaLeftContainerWidget : public QWidget {
    Q_OBJECT
public:
    GramaLeftContainerWidget(QWidget* label, int depth, QWidget* parent = nullptr);
    ~GramaLeftContainerWidget() override;

    GramaCollapseExpandButton* button() const;

signals:
    void collapsedOrExpanded();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
