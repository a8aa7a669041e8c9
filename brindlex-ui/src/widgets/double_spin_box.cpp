#include "brindlex-ui/widgets/double_spin_box.h"

#include "widgets/spin_box_keys.h"

#include <QWheelEvent>

class DoubleSpinBox::Private {
public:
    bool focusOnScroll = true;
};

DoubleSpinBox::DoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent), d(new Private) {}

DoubleSpinBox::~DoubleSpinBox() = default;

bool DoubleSpinBox::focusOnScroll() const { return d->focusOnScroll; }

void DoubleSpinBox::setFocusOnScroll(bool on) {
    d->focusOnScroll = on;
    setFocusPolicy(brindlex::ui::detail::focusPolicyFor(on));
}

void DoubleSpinBox::wheelEvent(QWheelEvent* event) {
    if (d->focusOnScroll) {
        QDoubleSpinBox::wheelEvent(event);
    } else {
        event->ignore();
    }
}

void DoubleSpinBox::keyPressEvent(QKeyEvent* event) {
    brindlex::ui::detail::handleSpinBoxKey(
        event, lineEdit(), suffix().length(),
        [&] { emit triggered(valueFromText(lineEdit()->text())); },
        [&] { QDoubleSpinBox::keyPressEvent(event); });
}

void DoubleSpinBox::stepBy(int steps) {
    QDoubleSpinBox::stepBy(steps);
    emit triggered(steps * singleStep());
}
