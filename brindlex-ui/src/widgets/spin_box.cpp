#include "brindlex-ui/widgets/spin_box.h"

#include "widgets/spin_box_keys.h"

#include <QWheelEvent>

class SpinBox::Private {
public:
    bool focusOnScroll = true;
};

SpinBox::SpinBox(QWidget* parent) : QSpinBox(parent), d(new Private) {}

SpinBox::~SpinBox() = default;

bool SpinBox::focusOnScroll() const { return d->focusOnScroll; }

void SpinBox::setFocusOnScroll(bool on) {
    d->focusOnScroll = on;
    setFocusPolicy(brindlex::ui::detail::focusPolicyFor(on));
}

void SpinBox::wheelEvent(QWheelEvent* event) {
    if (d->focusOnScroll) {
        QSpinBox::wheelEvent(event);
    } else {
        event->ignore();
    }
}

void SpinBox::keyPressEvent(QKeyEvent* event) {
    brindlex::ui::detail::handleSpinBoxKey(
        event, lineEdit(), suffix().length(),
        [&] { emit triggered(valueFromText(lineEdit()->text())); },
        [&] { QSpinBox::keyPressEvent(event); });
}

void SpinBox::stepBy(int steps) {
    QSpinBox::stepBy(steps);
    emit triggered(steps * singleStep());
}
