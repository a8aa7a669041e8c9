/*
 * Couples a slider and a spin box so that both show one value and valueChanged is emitted once per
 * change. Whichever part the user moves, partChanged passes its value to setValue, which brings
 * the other part in line with signals blocked and then announces the result. The spin box holds
 * the value that counts; the slider copies it.
 */
#include "brindlex-ui/widgets/spin_slider.h"

#include "brindlex-ui/widgets/spin_box.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

class SpinSlider::Private {
public:
    QSlider* slider = nullptr;
    SpinBox* spinBox = nullptr;
    // Needed because the part the user moved already has its new value when setValue runs, so
    // comparing the spin box before and after would miss the change.
    int shown = 0;  // the value last announced
};

SpinSlider::SpinSlider(QWidget* parent) : QWidget(parent), d(new Private) {
    d->slider = new QSlider(Qt::Horizontal, this);
    d->spinBox = new SpinBox(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->slider, 1);
    layout->addWidget(d->spinBox);
    setRange(d->spinBox->minimum(), d->spinBox->maximum());
    // Taken before the connections are made, so the starting value counts as already announced.
    d->shown = d->spinBox->value();
    connect(d->slider, &QSlider::valueChanged, this, &SpinSlider::partChanged);
    connect(d->spinBox, qOverload<int>(&QSpinBox::valueChanged), this, &SpinSlider::partChanged);
}

SpinSlider::~SpinSlider() = default;

int SpinSlider::value() const { return d->spinBox->value(); }

// With the value at 80, setRange(0, 50) makes the spin box clamp to 50 silently; setValue then
// finds 50 against a shown 80 and emits valueChanged(50) once.
void SpinSlider::setRange(int minimum, int maximum) {
    {
        const QSignalBlocker blockSlider(d->slider);
        const QSignalBlocker blockSpin(d->spinBox);
        d->slider->setRange(minimum, maximum);
        d->spinBox->setRange(minimum, maximum);
    }
    // The spin box may have clamped its value: both parts show it, and it is
    // announced when it changed.
    setValue(d->spinBox->value());
}

SpinBox* SpinSlider::spinBox() const { return d->spinBox; }

QSlider* SpinSlider::slider() const { return d->slider; }

void SpinSlider::setValue(int value) {
    {
        // Without the blockers, each part's valueChanged would call back into setValue while the
        // two still differ.
        const QSignalBlocker blockSlider(d->slider);
        const QSignalBlocker blockSpin(d->spinBox);
        d->spinBox->setValue(value);
        // Reading the value back from the spin box gives the slider the clamped value, not the one
        // requested.
        d->slider->setValue(d->spinBox->value());
    }
    if (d->spinBox->value() != d->shown) {
        // Updated before the signal goes out, so a listener that calls setValue with the same
        // value causes no second signal.
        d->shown = d->spinBox->value();
        emit valueChanged(d->shown);
    }
}

void SpinSlider::partChanged(int value) { setValue(value); }
