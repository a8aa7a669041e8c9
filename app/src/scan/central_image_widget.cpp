/*
 * Paints a picture at its own size in the middle of a gradient that fills the widget. setImage()
 * stores the picture and asks for a repaint, and paintEvent() draws whatever is stored then.
 */
#include "scan/central_image_widget.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVector2D>

namespace Scan {

class CentralImageWidget::Private {
public:
    std::unique_ptr<QPixmap> image = std::make_unique<QPixmap>();
};

CentralImageWidget::CentralImageWidget() : d(std::make_unique<Private>()) {}

CentralImageWidget::~CentralImageWidget() = default;

void CentralImageWidget::setImage(const QPixmap& image) {
    *d->image = image;
    // A null picture lifts the minimum, so the widget may shrink again.
    setMinimumSize(image.isNull() ? QSize(0, 0) : image.size());
    update();
}

void CentralImageWidget::paintEvent(QPaintEvent*) {
    const QRect area = rect();
    const QPoint centre((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
    // The gradient ends at the corners: a 101 by 51 widget has its centre at (50, 25) and a radius
    // of about 55.9.
    const double radius = QVector2D(centre - area.topLeft()).length();
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, QColor(245, 245, 245));
    gradient.setColorAt(1, QColor(162, 162, 162));
    QPainter painter(this);
    painter.fillRect(area, gradient);
    if (d->image->isNull()) return;
    const QPoint half(qRound(d->image->width() / 2.0), qRound(d->image->height() / 2.0));
    painter.drawPixmap(centre - half, *d->image);
}

}  // namespace Scan
