#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <memory>
#include <utility>

class QKeyEvent;
class QWheelEvent;

namespace brindlex {
namespace ui {

// The behaviour SpinBox and DoubleSpinBox share on top of QSpinBox or
// QDoubleSpinBox: Return or Enter commits the typed value, a step commits the
// step amount, Backspace steps over the suffix, and the wheel can be left to
// the parent. A template cannot declare signals, so each subclass reports a
// commit through its own signal in committed().
template <class QtSpinBox>
class CommittingSpinBox : public QtSpinBox {
public:
    using Value = decltype(std::declval<const QtSpinBox&>().value());

    ~CommittingSpinBox() override;

    bool focusOnScroll() const;
    void stepBy(int steps) override;

protected:
    explicit CommittingSpinBox(QWidget* parent);

    // On: the wheel changes the value and gives focus. Off: the wheel goes to
    // the parent and only a click or the tab key gives focus.
    void applyFocusOnScroll(bool on);
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Reports a typed value or a step amount.
    virtual void committed(Value value) = 0;

private:
    class Private;
    std::unique_ptr<Private> d;
};

extern template class CommittingSpinBox<QSpinBox>;
extern template class CommittingSpinBox<QDoubleSpinBox>;

}  // namespace ui
}  // namespace brindlex
