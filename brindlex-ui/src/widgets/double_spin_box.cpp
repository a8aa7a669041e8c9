#include "brindlex-ui/widgets/double_spin_box.h"

#include "widgets/spin_box_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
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
    setFocusPolicy(on ? Qt::WheelFocus : Qt::StrongFocus);
}

void DoubleSpinBox::wheelEvent(QWheelEvent* event) {
    if (d->focusOnScroll) {
        QDoubleSpinBox::wheelEvent(event);
    } else {
        event->ignore();
    }
}

void DoubleSpinBox::keyPressEvent(QKeyEvent* event) {
    using namespace brindlex::ui::detail;
    if (isEnterKey(event->key())) {
        emit triggered(valueFromText(lineEdit()->text()));
        QDoubleSpinBox::keyPressEvent(event);
    } else if (event->key() == Qt::Key_Backspace) {
        const int lengthBefore = lineEdit()->text().length();
        QDoubleSpinBox::keyPressEvent(event);
        stepOverSuffix(lineEdit(), lengthBefore, suffix().length());
    } else {
        QDoubleSpinBox::keyPressEvent(event);
    }
}

void DoubleSpinBox::stepBy(int steps) {
    QDoubleSpinBox::stepBy(steps);
    emit triggered(steps * singleStep());
}
