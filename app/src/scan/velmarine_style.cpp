/*
 * Takes sub-element rectangles straight from QCommonStyle, past the proxy's base style, which
 * answers the other style queries.
 */
#include "scan/velmarine_style.h"

#include <QCommonStyle>

Scan::VelmarineStyle::VelmarineStyle() : QProxyStyle(static_cast<QStyle*>(nullptr)) {}

QRect Scan::VelmarineStyle::subElementRect(SubElement element, const QStyleOption* option,
                                           const QWidget* widget) const {
    return QCommonStyle::subElementRect(element, option, widget);
}
