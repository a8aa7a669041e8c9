/*
 * Paints the dark backdrop and keeps mouse input for widgets laid over the view. The press, move
 * and wheel handlers all go through acceptWhileVisible, while setMargins only stores values that
 * paintEvent reads later.
 */
#include "widgets/translucent_widget.h"

#include <QColor>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

using suite::acceptWhileVisible;

class TranslucentWidget::Private {
public:
    int cornerRadius = 1;
    QColor fillColor{0, 0, 0, 204};
    QColor outlineColor{0, 0, 0, 48};
    QMargins margins{3, 3, 3, 3};
};

void suite::acceptWhileVisible(const QWidget& widget, QEvent* event) {
    if (widget.isVisible()) {
        event->accept();
    }
}

TranslucentWidget::TranslucentWidget(QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>()) {
    setWindowOpacity(0.999);
    setAttribute(Qt::WA_NoSystemBackground);
}

TranslucentWidget::~TranslucentWidget() = default;

void TranslucentWidget::setMargins(const QMargins& margins) { d->margins = margins; }

void TranslucentWidget::setMargins(int left, int top, int right, int bottom) {
    setMargins(QMargins(left, top, right, bottom));
}

// QWidget's own handler is not called, because it would ignore the event and so let it travel on
// to the parent.
void TranslucentWidget::mousePressEvent(QMouseEvent* event) { acceptWhileVisible(*this, event); }

void TranslucentWidget::mouseMoveEvent(QMouseEvent* event) { acceptWhileVisible(*this, event); }

void TranslucentWidget::wheelEvent(QWheelEvent* event) { acceptWhileVisible(*this, event); }

void TranslucentWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(d->outlineColor, 3));
    painter.setBrush(QBrush(d->fillColor, Qt::SolidPattern));
    const QMargins& m = d->margins;
    // Right and bottom are added too, so negative values pull those edges in: with margins 3, 3,
    // -3, -3 a 100 x 50 widget gets a 94 x 44 rectangle at (3, 3).
    painter.drawRoundedRect(rect().adjusted(m.left(), m.top(), m.right(), m.bottom()),
                            d->cornerRadius, d->cornerRadius, Qt::AbsoluteSize);
}
