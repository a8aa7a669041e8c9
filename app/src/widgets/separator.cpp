/*
 * Fills one closed path, bar and notch together, whose points are worked out from the widget's
 * current width at each paint.
 */
#include "widgets/separator.h"

#include <QPainter>
#include <QPainterPath>

class Separator::Private {
public:
    explicit Private(const QColor& color) : color(color) {}

    QColor color;
    int lineWidth = 2;
    int notchSize = 5;
};

Separator::Separator(const QColor& color, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>(color)) {
    // Bar thickness plus notch depth, 2 + 5 = 7, so the tip is not cut off; changing either field
    // means changing this number too.
    setMinimumHeight(7);
}

Separator::~Separator() = default;

void Separator::paintEvent(QPaintEvent*) {
    const int w = width();
    const int m = w / 2;
    const int line = d->lineWidth;
    const int notch = d->notchSize;
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(w, 0);
    path.lineTo(w, line);
    path.lineTo(m + notch, line);
    path.lineTo(m, line + notch);
    path.lineTo(m - notch, line);
    path.lineTo(0, line);
    path.closeSubpath();
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.fillPath(path, d->color);
}
