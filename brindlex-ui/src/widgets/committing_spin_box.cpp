/*
 * Adds wheel control and value reporting to Qt's integer and floating-point spin boxes through one
 * shared template. Key presses go through detail::handleSpinBoxKey, which calls back into the
 * lambdas given here; committed is the hook that SpinBox and DoubleSpinBox turn into their
 * triggered signal.
 */
#include "brindlex-ui/widgets/committing_spin_box.h"

#include "widgets/spin_box_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace brindlex {
namespace ui {

template <class QtSpinBox>
class CommittingSpinBox<QtSpinBox>::Private {
public:
    bool focusOnScroll = true;
};

template <class QtSpinBox>
CommittingSpinBox<QtSpinBox>::CommittingSpinBox(QWidget* parent)
    : QtSpinBox(parent), d(new Private) {}

template <class QtSpinBox>
CommittingSpinBox<QtSpinBox>::~CommittingSpinBox() = default;

template <class QtSpinBox>
bool CommittingSpinBox<QtSpinBox>::focusOnScroll() const {
    return d->focusOnScroll;
}

template <class QtSpinBox>
void CommittingSpinBox<QtSpinBox>::applyFocusOnScroll(bool on) {
    d->focusOnScroll = on;
    this->setFocusPolicy(detail::focusPolicyFor(on));
}

template <class QtSpinBox>
void CommittingSpinBox<QtSpinBox>::wheelEvent(QWheelEvent* event) {
    if (d->focusOnScroll) {
        QtSpinBox::wheelEvent(event);
    } else {
        // An ignored wheel event travels on to the parent, so a surrounding scroll area can scroll
        // while the value stays as it is.
        event->ignore();
    }
}

template <class QtSpinBox>
void CommittingSpinBox<QtSpinBox>::keyPressEvent(QKeyEvent* event) {
    QLineEdit* edit = this->lineEdit();
    // The commit lambda reads the text as typed, before the base class has handled the Enter key.
    detail::handleSpinBoxKey(
        event, edit, this->suffix().length(), [&] { committed(this->valueFromText(edit->text())); },
        [&] { QtSpinBox::keyPressEvent(event); });
}

template <class QtSpinBox>
void CommittingSpinBox<QtSpinBox>::stepBy(int steps) {
    QtSpinBox::stepBy(steps);
    committed(steps * this->singleStep());
}

// The member definitions exist only in this source file, so a base type not instantiated here
// fails to link.
template class CommittingSpinBox<QSpinBox>;
template class CommittingSpinBox<QDoubleSpinBox>;

}  // namespace ui
}  // namespace brindlex
