#pragma once

#include <QProxyStyle>

namespace Scan {

// The scanner program's application style: the platform's default style,
// except that sub-element rectangles are laid out as Qt's common style lays
// them out.
class VelmarineStyle : public QProxyStyle {
    Q_OBJECT
public:
    VelmarineStyle();

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
};

}  // namespace Scan
