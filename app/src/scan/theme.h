#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QAbstractButton;
class QLabel;
class QLayout;
class QWidget;

// How the scanner program styles its widgets. The style sheet knows the
// object names set here.
namespace Scan {

// "rgb(r,g,b)" of the colour, in decimal.
QString rgbText(const QColor& color);
// The style attribute of links in rich-text labels: accent red, underlined
// or not.
QString linkStyle(bool underline);
// Text in the colour, word-wrapped, in the default font.
void setLabelColor(QLabel* label, const QColor& color);
// Black on white in the default font.
void setWhiteBackground(QWidget* widget);
// White on accent red ("flatButton").
void makeFlatButton(QWidget* widget);
// The pixmap as the button's icon, at the pixmap's size.
void setButtonIcon(QAbstractButton* button, const QPixmap& pixmap);
void setButtonIcon(QAbstractButton* button, const QString& path);
void clearContentsMargins(QLayout* layout);
// 9 pixels on every side.
void setDefaultContentsMargins(QLayout* layout);

}  // namespace Scan
