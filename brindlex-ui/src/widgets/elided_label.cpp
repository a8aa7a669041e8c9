/*
 * Draws one line of text, shortened in the middle to fit the widget's current width. The full
 * string is kept and elided afresh on each paint, so a resize needs no extra handling.
 */
#include "brindlex-ui/widgets/elided_label.h"

#include <QFontMetrics>
#include <QPainter>

namespace brindlex {

class ElidedLabel::Private {
public:
    QString text;
};

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QWidget(parent), d(new Private) {
    d->text = text;
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
}

ElidedLabel::~ElidedLabel() = default;

QString ElidedLabel::text() const { return d->text; }

void ElidedLabel::setText(const QString& text) {
    d->text = text;
    updateGeometry();
    update();
}

QString ElidedLabel::elidedText() const {
    return fontMetrics().elidedText(d->text, Qt::ElideMiddle, width());
}

// A width of 0 lets a layout make the label narrower than its text; only the height of one line is
// asked for.
QSize ElidedLabel::sizeHint() const { return QSize(0, fontMetrics().height()); }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    // The y argument is the baseline, so the ascent puts the top of the line at the widget's upper
    // edge.
    painter.drawText(0, fontMetrics().ascent(), elidedText());
}

}  // namespace brindlex
