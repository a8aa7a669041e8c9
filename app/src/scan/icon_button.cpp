/*
 * Measures and paints a button from one shared geometry calculation, so that the size reported to
 * layouts and the painted places of icon and text agree. Both sizeHint and paintEvent run it
 * afresh and keep nothing between calls.
 */
#include "scan/icon_button.h"

#include "widgets/scanner_palette.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>

#include <algorithm>

namespace Scan {

namespace {

struct Geometry {
    QPixmap icon;
    QRect iconBox;
    QRect textRect;
    QRect whole;
};

// Computed anew for every size request and paint: the font or the icon may
// have changed in between.
Geometry geometryOf(const QAbstractButton& button) {
    Geometry g;
    const QRect textBounds = button.fontMetrics().boundingRect(button.text());
    const QList<QSize> sizes = button.icon().availableSizes(QIcon::Normal, QIcon::Off);
    // Without any size (a null pixmap) the box is as wide as nothing.
    if (!sizes.isEmpty()) {
        g.icon = button.icon().pixmap(sizes.first(), QIcon::Normal, QIcon::Off);
    }
    // The taller of icon and text sets the common height. QRect::right() is left + width - 1, so
    // an icon of 20 by 20 with text of 50 by 14 gives a height of 20, an icon box from x 5 to 24,
    // text from x 34 to 85 and a whole of 90 by 29.
    const int h = std::max(g.icon.height(), textBounds.height());
    g.iconBox = QRect(5, 5, g.icon.width(), h);
    g.textRect = QRect(g.iconBox.right() + 10, 5, textBounds.width() + 2, h);
    g.whole = QRect(QPoint(0, 0), QPoint(g.textRect.right() + 4, g.textRect.bottom() + 4));
    return g;
}

}  // namespace

IconButton::IconButton(const QString& text, const QPixmap& icon) {
    setIcon(QIcon(icon));
    setText(text);
    // Makes Qt repaint the button when the pointer enters or leaves; the underMouse() test in
    // paintEvent would otherwise show late.
    setAttribute(Qt::WA_Hover);
}

IconButton::~IconButton() = default;

QSize IconButton::sizeHint() const { return geometryOf(*this).whole.size(); }

QSize IconButton::minimumSizeHint() const { return sizeHint(); }

void IconButton::paintEvent(QPaintEvent*) {
    const Geometry g = geometryOf(*this);
    QColor background(0, 0, 0, 0);
    QColor textColor = Qt::white;
    QColor boxColor = ScannerPalette::accentRed();
    // Down is tested inside the shared dark case, so a pressed button keeps that background and
    // differs only in its box and text colours.
    if (isDown() || underMouse() || isChecked()) {
        background = ScannerPalette::darkBackground();
        if (isDown()) {
            boxColor = ScannerPalette::pressedRed();
            textColor = QColor(164, 164, 164);
        }
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), background);
    painter.fillRect(g.iconBox, boxColor);
    painter.drawPixmap(g.iconBox, g.icon);
    painter.setPen(textColor);
    painter.drawText(g.textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace Scan
