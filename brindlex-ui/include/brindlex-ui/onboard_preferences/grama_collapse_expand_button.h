#pragma once

#include <QAbstractButton>

#include <memory>

namespace brindlex {

// The arrow in front of a form row: drawn only once the row has rows below it,
// pointing down while they show and right while they are collapsed.
class GramaCollapseExpandButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GramaCollapseExpandButton(QWidget* parent = nullptr);
    ~GramaCollapseExpandButton() override;

    bool hasChildren() const;
    void setHasChildren(bool hasChildren);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
