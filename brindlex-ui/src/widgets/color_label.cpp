/*
 * A label that shows a color as its background. setColor() stores the color and rebuilds the whole
 * style sheet, so a sheet set from outside is replaced.
 */
#include "brindlex-ui/widgets/color_label.h"

#include "brindlex-ui/util/style_utils.h"

#include <QGuiApplication>
#include <QPalette>

namespace brindlex {

class ColorLabel::Private {
public:
    QColor color;
};

ColorLabel::ColorLabel(QWidget* parent) : QLabel(parent), d(new Private) {
    setColor(QColor(Qt::black));
}

ColorLabel::~ColorLabel() = default;

QColor ColorLabel::color() const { return d->color; }

void ColorLabel::setColor(const QColor& color) {
    d->color = color;
    // The palette is read at each call, so a later palette change shows only after the next
    // setColor().
    const QColor disabled = QGuiApplication::palette().color(QPalette::Disabled, QPalette::Button);
    setStyleSheet("QLabel {border: 1px solid " + rgbString(QColor(92, 92, 92)) +
                  "; border-radius: 4px; " + colorStyleProperty("background-color", color) +
                  "} QLabel:disabled {" + colorStyleProperty("background-color", disabled) + "}");
}

}  // namespace brindlex
