/*
 * Loads pictures and lays one over another, reporting a missing file as an exception instead of a
 * null pixmap.
 */
#include "widgets/pixmaps.h"

#include <QFile>
#include <QPainter>

QPixmap compositePixmaps(const QPixmap& bottom, const QPixmap& top, float opacity) {
    if (bottom.isNull() && top.isNull()) {
        throw std::runtime_error("compositePixmaps has two null pixmaps");
    }
    if (bottom.isNull()) {
        return top.copy();
    }
    if (top.isNull()) {
        return bottom.copy();
    }
    const int width = std::max(bottom.width(), top.width());
    const int height = std::max(bottom.height(), top.height());
    QPixmap result(width, height);
    // A new QPixmap has undefined contents, so it must be cleared before anything is drawn on it.
    result.fill(QColor(0, 0, 0, 0));
    QPainter painter(&result);
    // Half the spare room goes on each side: a picture 20 wide on a result 40 wide starts at x =
    // 10. The opacity is set after this draw, so it affects the top picture alone.
    painter.drawPixmap((width - bottom.width()) / 2, (height - bottom.height()) / 2, bottom);
    painter.setOpacity(opacity);
    painter.drawPixmap((width - top.width()) / 2, (height - top.height()) / 2, top);
    return result;
}

QPixmap loadPixmap(const QString& path) {
    if (!QFile::exists(path)) {
        throw PixmapLoadError("Failed to load pixmap " + path.toStdString());
    }
    return QPixmap(path);
}
