/*
 * Fills one row of a transform panel's grid from left to right, using the axis number both as the
 * grid row and as the index of the picture's letter.
 */
#include "widgets/axis_row.h"

#include "widgets/axis_name_label.h"
#include "widgets/popout.h"

#include <QGridLayout>
#include <QLabel>
#include <QString>

namespace suite {

namespace {

const char kAxisLetters[] = "xyz";

}  // namespace

void addAxisRow(QGridLayout* grid, int axis, const QString& tool,
                std::initializer_list<AxisField> fields) {
    // For axis 1 and the tool "scale" this gives ":/ui/transformbuttons/scale_y.png".
    const QString picture = QStringLiteral(":/ui/transformbuttons/%1_%2.png")
                                .arg(tool, QString(QLatin1Char(kAxisLetters[axis])));
    grid->addWidget(pixmapLabel(picture), axis, 0);
    grid->addWidget(axisNameLabel(axis), axis, 1);
    int column = 2;
    for (const AxisField& field : fields) {
        grid->addWidget(field.widget, axis, column++, field.alignment);
    }
}

}  // namespace suite
