#pragma once

#include <QColor>
#include <QString>

class QFormLayout;
class QLayout;
class QWidget;

namespace brindlex {

// "rgb(r,g,b)" with the components 0 to 255 in decimal.
QString rgbString(const QColor& color);

// property + ": " + rgbString(color) + ";", one line of a style sheet.
QString colorStyleProperty(const QString& property, const QColor& color);

// Lets every field of the form that is not of fixed size grow.
void setFieldsGrow(QFormLayout* layout);

}  // namespace brindlex

// The degree sign followed by C, the suffix of temperature spin boxes.
QString celsiusSuffix();

// A new plain widget, child of parent, holding layout.
QWidget* widgetWithLayout(QLayout* layout, QWidget* parent);
