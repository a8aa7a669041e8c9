/*
 * Small helpers for style sheet text, form layouts and widgets.
 */
#include "brindlex-ui/util/style_utils.h"

#include <QFormLayout>
#include <QWidget>

namespace brindlex {

QString rgbString(const QColor& color) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString colorStyleProperty(const QString& property, const QColor& color) {
    // For "color" and pure red this gives "color: rgb(255,0,0);", and the closing semicolon lets
    // results be strung together.
    return property + ": " + rgbString(color) + ";";
}

void setFieldsGrow(QFormLayout* layout) {
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

}  // namespace brindlex

QString celsiusSuffix() { return QString(QChar(0x00B0)) + QLatin1Char('C'); }

QWidget* widgetWithLayout(QLayout* layout, QWidget* parent) {
    auto* widget = new QWidget(parent);
    // setLayout() makes the widget the layout's owner.
    widget->setLayout(layout);
    return widget;
}
