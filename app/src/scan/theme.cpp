/*
 * Styles widgets through fonts, margins, icons and per-widget style sheets, with the link and
 * label colours written by rgbText(). Setting a style sheet replaces the one the widget had, so
 * when setLabelColor() and setWhiteBackground() are used on the same widget, the later call wins.
 */
#include "scan/theme.h"

#include "util/fonts.h"
#include "widgets/scanner_palette.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QLayout>

namespace Scan {

// The alpha channel is dropped: a half-transparent red comes out as "rgb(255,0,0)".
QString rgbText(const QColor& color) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString linkStyle(bool underline) {
    return QStringLiteral("color: %1; text-decoration: %2;")
        .arg(rgbText(ScannerPalette::accentRed()),
             underline ? QStringLiteral("underline") : QStringLiteral("none"));
}

void setLabelColor(QLabel* label, const QColor& color) {
    label->setStyleSheet(QStringLiteral("color: %1;").arg(rgbText(color)));
    label->setWordWrap(true);
    label->setFont(defaultFont());
}

void setWhiteBackground(QWidget* widget) {
    widget->setFont(defaultFont());
    widget->setStyleSheet(QStringLiteral("background-color: white; color: black;"));
}

void makeFlatButton(QWidget* widget) { widget->setObjectName(QStringLiteral("flatButton")); }

void setButtonIcon(QAbstractButton* button, const QPixmap& pixmap) {
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.size());
}

// An image that cannot be loaded gives a null pixmap, which leaves the button with an empty icon
// of size 0 x 0.
void setButtonIcon(QAbstractButton* button, const QString& path) {
    setButtonIcon(button, QPixmap(path));
}

void clearContentsMargins(QLayout* layout) { layout->setContentsMargins(0, 0, 0, 0); }

void setDefaultContentsMargins(QLayout* layout) { layout->setContentsMargins(9, 9, 9, 9); }

}  // namespace Scan
