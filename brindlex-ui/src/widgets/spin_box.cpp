#include "brindlex-ui/widgets/spin_box.h"

#include "widgets/spin_box_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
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
    setFocusPolicy(on ? Qt::WheelFocus : Qt::StrongFocus);
}

void SpinBox::wheelEvent(QWheelEvent* event) {
    if (d->focusOnScroll) {
        QSpinBox::wheelEvent(event);
    } else {
        event->ignore();
    }
}

void SpinBox::keyPressEvent(QKeyEvent* event) {
    using namespace brindlex::ui::detail;
    if (isEnterKey(event->key())) {
        emit triggered(valueFromText(lineEdit()->text()));
        QSpinBox::keyPressEvent(event);
    } else if (event->key() == Qt::Key_Backspace) {
        const int lengthBefore = lineEdit()->text().length();
        QSpinBox::keyPressEvent(event);
        stepOverSuffix(lineEdit(), lengthBefore, suffix().length());
    } else {
        QSpinBox::keyPressEvent(event);
    }
}

void SpinBox::stepBy(int steps) {
    QSpinBox::stepBy(steps);
    emit triggered(steps * singleStep());
}
