/*
 * Keeps three spin boxes and the scene's selection in step, in both directions. An edited box
 * calls updatePosition(), which sends all three values to the scene; the scene's change signals
 * call selectionUpdated(), which writes the position back with the boxes' signals blocked, so the
 * exchange ends there. Z is converted both ways, because the scene is given a centre while the
 * field shows the bottom.
 */
#include "widgets/move_popout.h"

#include "model/scene.h"
#include "widgets/axis_row.h"

#include <brindlex-ui/widgets/double_spin_box.h>
#include <brindlex-ui/widgets/push_button.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>

using suite::addAxisRow;

namespace {

// Marked here for translation in the context "MovePopout" and looked up by tr() in the
// constructor; the order must match the axis index of boxes.
const char* const kToolTips[] = {QT_TRANSLATE_NOOP("MovePopout", "Set the X position"),
                                 QT_TRANSLATE_NOOP("MovePopout", "Set the Y position"),
                                 QT_TRANSLATE_NOOP("MovePopout", "Set the Z position")};

}  // namespace

class MovePopout::Private {
public:
    explicit Private(Scene* scene) : scene(scene) {}

    Scene* scene;
    std::array<DoubleSpinBox*, 3> boxes{};
    PushButton* center = nullptr;
    PushButton* onPlatform = nullptr;
    PushButton* resetPosition = nullptr;
    QGridLayout* grid = nullptr;
};

MovePopout::MovePopout(Scene* scene, QWidget* parent)
    : Popout(tr("Change Position:"), parent), d(std::make_unique<Private>(scene)) {
    for (DoubleSpinBox*& box : d->boxes) {
        box = new DoubleSpinBox;
    }
    d->center = new PushButton(tr("Center"));
    d->onPlatform = new PushButton(tr("On Platform"));
    d->resetPosition = new PushButton(tr("Reset Position"));
    d->grid = new QGridLayout;
    d->grid->setSpacing(6);
    contentLayout->addLayout(d->grid, 1);

    d->center->setToolTip(tr("Center on platform"));
    d->onPlatform->setToolTip(tr("Put onto the platform"));
    d->resetPosition->setToolTip(tr("Move each object to the position\nit was first imported to"));

    for (int axis = 0; axis < 3; ++axis) {
        DoubleSpinBox* box = d->boxes[std::size_t(axis)];
        box->setToolTip(tr(kToolTips[axis]));
        addAxisRow(d->grid, axis, QStringLiteral("move"), {box});
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(d->onPlatform, 0, Qt::AlignLeft);
    row->addWidget(d->center, 0, Qt::AlignRight);
    d->grid->addLayout(row, 4, 0, 1, 4);
    for (int column = 0; column < 3; ++column) {
        d->grid->setColumnStretch(column, 0);
    }
    d->grid->setColumnStretch(3, 100);
    // Row 3 takes the spare height, which pushes the buttons in row 4 to the bottom of the page.
    d->grid->setRowStretch(3, 100);

    buttonLayout->addWidget(d->resetPosition, 0, Qt::AlignRight);

    for (DoubleSpinBox* box : d->boxes) {
        box->setMinimum(-10000);
        box->setMaximum(10000);
        box->setSuffix(QStringLiteral("mm"));
        // Without keyboard tracking a typed number arrives once, on Enter or on leaving the field.
        // Otherwise typing 120 would move the selection to 1, 12 and 120 in turn, as three edits.
        box->setKeyboardTracking(false);
    }

    // Comes after the ranges are set, because setValue() clamps to the range in force at the time.
    selectionUpdated();
    for (DoubleSpinBox* box : d->boxes) {
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &MovePopout::updatePosition);
    }
    connect(d->center, &QPushButton::clicked, scene, &Scene::centerSelection);
    connect(d->onPlatform, &QPushButton::clicked, scene, &Scene::moveSelectionToPlatformZ);
    connect(d->resetPosition, &QPushButton::clicked, scene, &Scene::resetSelectionPosition);
    connect(scene, &Scene::selectionChanged, this, &MovePopout::selectionUpdated);
    connect(scene, &Scene::selectionContentsEdited, this, &MovePopout::selectionUpdated);
}

MovePopout::~MovePopout() = default;

// Half the height turns the bottom in the Z field into the centre that the scene is given: with Z
// at 5 and a selection 20 high, the centre goes to 15. selectionUpdated() does the reverse, 15 -
// 20 / 2 = 5.
void MovePopout::updatePosition(double) {
    const float height = float(d->scene->selection().bounds().height());
    d->scene->moveSelectionTo(QVector3D(float(d->boxes[0]->value()), float(d->boxes[1]->value()),
                                        float(d->boxes[2]->value()) + height / 2.0f));
}

void MovePopout::selectionUpdated() {
    const SceneSelection& selection = d->scene->selection();
    if (selection.isEmpty()) {
        disable(tr("No objects selected.\n \nSelect an object to move it."));
    } else {
        enable();
    }
    const QVector3D centre = selection.center();
    const double bottom = double(centre.z()) - selection.bounds().height() / 2.0;
    const double values[3] = {centre.x(), centre.y(), bottom};
    for (int axis = 0; axis < 3; ++axis) {
        // Each box is silenced while it is filled. Otherwise setting X would call updatePosition()
        // while Y and Z still held the old position, and the selection would be moved to that
        // mixture.
        const QSignalBlocker blocker(d->boxes[std::size_t(axis)]);
        d->boxes[std::size_t(axis)]->setValue(values[axis]);
    }
}
