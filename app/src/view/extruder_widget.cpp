/*
 * Stacks a title, a colour chooser and a swatch, and keeps the swatch in step with the chooser by
 * a signal connection. The same signal is passed on as the widget's own.
 */
#include "view/extruder_widget.h"

#include <brindlex-ui/widgets/color_combo_box.h>
#include <brindlex-ui/widgets/color_label.h>

#include <QLabel>
#include <QVBoxLayout>

class ExtruderWidget::Private {
public:
    // The parts are values although the widget is their Qt parent. They are destroyed with d,
    // before the QWidget base deletes its remaining children, so none is deleted twice.
    Private(const QString& title, QWidget* owner)
        : layout(owner), title(title, owner), combo(owner), swatch(owner) {}

    QVBoxLayout layout;
    QLabel title;
    brindlex::ColorComboBox combo;
    brindlex::ColorLabel swatch;
};

ExtruderWidget::ExtruderWidget(const QString& title, QWidget* parent)
    : QWidget(parent), d(new Private(title, this)) {
    d->layout.setContentsMargins(0, 0, 0, 0);
    if (title.isEmpty()) {
        // It is a child outside the layout, so it would otherwise show unplaced over the chooser.
        d->title.hide();
    } else {
        d->layout.addWidget(&d->title);
    }
    d->layout.addWidget(&d->combo);
    d->layout.addWidget(&d->swatch);
    connect(&d->combo, qOverload<const QColor&>(&brindlex::ColorComboBox::colorChanged), &d->swatch,
            &brindlex::ColorLabel::setColor);
    connect(&d->combo, qOverload<const QColor&>(&brindlex::ColorComboBox::colorChanged), this,
            &ExtruderWidget::colorChanged);
    // The connection carries later changes only; the starting colour is copied by hand.
    d->swatch.setColor(d->combo.qcolor());
}

ExtruderWidget::~ExtruderWidget() = default;

brindlex::ColorComboBox* ExtruderWidget::colorComboBox() const { return &d->combo; }
