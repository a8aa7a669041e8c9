/*
 * Turns clicks and typed angles into relative rotations of the scene's selection. The quarter-turn
 * buttons and the angle fields lead to small slots that all end in Private::rotate; Lay Flat and
 * Reset Rotation go to the scene directly. In the other direction, the scene's selectionChanged
 * signal runs selectionUpdated, which enables or disables the popout and zeroes the fields. Axis
 * numbers 0, 1 and 2 stand for x, y and z throughout.
 */
#include "widgets/turn_popout.h"

#include "model/scene.h"
#include "widgets/axis_row.h"

#include <brindlex-ui/widgets/double_spin_box.h>
#include <brindlex-ui/widgets/push_button.h>

#include <QChar>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>

using suite::addAxisRow;

namespace {

// The angle sits in the component of its axis, so alongAxis(1, 90) gives (0, 90, 0). The axis must
// be 0, 1 or 2, as it indexes the vector directly.
QVector3D alongAxis(int axis, float degrees) {
    QVector3D v(0, 0, 0);
    v[axis] = degrees;
    return v;
}

}  // namespace

class TurnPopout::Private {
public:
    explicit Private(Scene* scene) : scene(scene) {}

    void rotate(int axis, double degrees) {
        scene->rotateSelectionBy(alongAxis(axis, float(degrees)));
    }

    Scene* scene;
    // Indexed by axis, in the same order as the slot tables in the constructor.
    std::array<PushButton*, 3> plus{};
    std::array<PushButton*, 3> minus{};
    std::array<DoubleSpinBox*, 3> boxes{};
    PushButton* layFlat = nullptr;
    PushButton* resetRotation = nullptr;
    QGridLayout* grid = nullptr;
};

TurnPopout::TurnPopout(Scene* scene, QWidget* parent)
    : Popout(tr("Change Rotation:"), parent), d(std::make_unique<Private>(scene)) {
    const QString degree(QChar(0x00B0));
    for (int axis = 0; axis < 3; ++axis) {
        d->plus[std::size_t(axis)] = new PushButton;
        d->minus[std::size_t(axis)] = new PushButton;
        d->boxes[std::size_t(axis)] = new DoubleSpinBox;
    }
    d->layFlat = new PushButton(tr("Lay Flat"));
    d->resetRotation = new PushButton(tr("Reset Rotation"));
    d->grid = new QGridLayout;
    d->grid->setSpacing(6);
    contentLayout->addLayout(d->grid, 1);

    for (int axis = 0; axis < 3; ++axis) {
        PushButton* plus = d->plus[std::size_t(axis)];
        PushButton* minus = d->minus[std::size_t(axis)];
        plus->setText(QStringLiteral("+90") + degree);
        minus->setText(QStringLiteral("-90") + degree);
        for (PushButton* button : {plus, minus}) {
            button->setTight(true);
            button->setToolTip(tr("Rotate selection by 90") + degree);
        }
    }
    for (DoubleSpinBox* box : d->boxes) {
        box->setToolTip(tr("Rotate selection by any number of degrees"));
        box->setMinimum(-360);
        box->setMaximum(360);
        box->setSuffix(degree);
        box->setSingleStep(1);
        // With tracking on, a spin box reports a typed 45 as 4 and then 45; with it off, it waits
        // until the entry is finished.
        box->setKeyboardTracking(false);
    }
    d->layFlat->setToolTip(tr("Lay flat on the platform"));
    d->resetRotation->setToolTip(tr("Reset rotation about all axes to 0"));

    for (int axis = 0; axis < 3; ++axis) {
        const std::size_t i = std::size_t(axis);
        addAxisRow(
            d->grid, axis, QStringLiteral("turn"),
            {d->plus[i], d->minus[i], {d->boxes[i], axis == 0 ? Qt::AlignLeft : Qt::Alignment()}});
    }
    // Row 3 takes the spare height and so pushes the Lay Flat row below it to the bottom; column 5
    // takes the spare width.
    d->grid->setRowStretch(3, 100);
    d->grid->setColumnStretch(5, 100);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(d->layFlat, 0, Qt::AlignRight);
    // Row 4 from column 4 on, one row high and four columns wide, so it spans columns 4 to 7.
    d->grid->addLayout(row, 4, 4, 1, 4);

    buttonLayout->addWidget(d->resetRotation, 0, Qt::AlignRight);

    // Called before the fields are connected, so setting them to 0 here cannot reach the rotate
    // slots.
    selectionUpdated();
    using Turn = void (TurnPopout::*)();
    // The position in each table is the axis: plus[1] is wired to yPlus and minus[1] to yMinus.
    // Reordering one table alone would turn the selection about the wrong axis.
    const std::array<Turn, 3> plusSlots{&TurnPopout::xPlus, &TurnPopout::yPlus, &TurnPopout::zPlus};
    const std::array<Turn, 3> minusSlots{&TurnPopout::xMinus, &TurnPopout::yMinus,
                                         &TurnPopout::zMinus};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        connect(d->plus[axis], &QPushButton::clicked, this, plusSlots[axis]);
        connect(d->minus[axis], &QPushButton::clicked, this, minusSlots[axis]);
    }
    connect(d->layFlat, &QPushButton::clicked, scene, &Scene::laySelectionFlat);
    connect(d->resetRotation, &QPushButton::clicked, scene, &Scene::resetSelectionRotation);
    connect(d->boxes[0], &DoubleSpinBox::triggered, this, &TurnPopout::xRotate);
    connect(d->boxes[1], &DoubleSpinBox::triggered, this, &TurnPopout::yRotate);
    connect(d->boxes[2], &DoubleSpinBox::triggered, this, &TurnPopout::zRotate);
    connect(scene, &Scene::selectionChanged, this, &TurnPopout::selectionUpdated);
}

TurnPopout::~TurnPopout() = default;

void TurnPopout::xPlus() { d->rotate(0, 90); }
void TurnPopout::xMinus() { d->rotate(0, -90); }
void TurnPopout::yPlus() { d->rotate(1, 90); }
void TurnPopout::yMinus() { d->rotate(1, -90); }
void TurnPopout::zPlus() { d->rotate(2, 90); }
void TurnPopout::zMinus() { d->rotate(2, -90); }
void TurnPopout::xRotate(double degrees) { d->rotate(0, degrees); }
void TurnPopout::yRotate(double degrees) { d->rotate(1, degrees); }
void TurnPopout::zRotate(double degrees) { d->rotate(2, degrees); }

void TurnPopout::selectionUpdated() {
    if (d->scene->selection().isEmpty()) {
        disable(tr("No objects selected.\n \nSelect an object to turn it."));
    } else {
        enable();
    }
    // Done in both cases. The fields hold an angle to turn by, not the objects' orientation, so a
    // value typed for the earlier selection must not stay for the next.
    for (DoubleSpinBox* box : d->boxes) {
        box->setValue(0);
    }
}
