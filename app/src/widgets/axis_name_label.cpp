/*
 * Builds the coloured axis captions from a table of texts and style sheets in axis order.
 */
#include "widgets/axis_name_label.h"

#include "util/fonts.h"

#include <QLabel>

namespace {

struct AxisName {
    const char* text;
    const char* style;
};

const AxisName kAxisNames[] = {
    {"X:", "color: rgb(200, 0, 0)"},
    {"Y:", "color: rgb(0, 128, 0)"},
    {"Z:", "color: rgb(0, 95, 255)"},
};

}  // namespace

QLabel* axisNameLabel(int axis) {
    // The axis indexes the table directly, so it must be 0, 1 or 2; the caller has to place or
    // delete the label.
    const AxisName& name = kAxisNames[axis];
    auto* label = new QLabel(QString::fromLatin1(name.text));
    label->setFont(defaultFont());
    label->setStyleSheet(QString::fromLatin1(name.style));
    return label;
}
