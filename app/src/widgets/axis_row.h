#pragma once

#include <Qt>

#include <initializer_list>

class QGridLayout;
class QString;
class QWidget;

namespace suite {

// One field of an axis row: a widget and its alignment in its grid cell.
struct AxisField {
    // Implicit, so that a row can list plain widgets.
    AxisField(QWidget* widget, Qt::Alignment alignment = Qt::Alignment())
        : widget(widget), alignment(alignment) {}

    QWidget* widget;
    Qt::Alignment alignment;
};

// Lays out the row of one axis (0, 1, 2 for X, Y, Z) of a transform panel's
// grid in the grid row of the same number: the axis picture
// ":/ui/transformbuttons/<tool>_x.png" (_y, _z) at column 0, the axis name
// label at column 1 and the fields in the columns from 2 on.
void addAxisRow(QGridLayout* grid, int axis, const QString& tool,
                std::initializer_list<AxisField> fields);

}  // namespace suite
