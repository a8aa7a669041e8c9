/*
 * Shows the selection's size in three boxes and turns edits of them, or of a percentage, into
 * scaling of the scene's selection. An edited box goes through resize(), which uses lastSize to
 * find the ratio for uniform scaling; the percentage goes through resizeRelative(). The scene's
 * change signals lead to selectionUpdated(), which refreshes lastSize and the boxes together and
 * puts the percentage back to 100. Each new edit is thus measured from the size last reported.
 */
#include "widgets/scale_popout.h"

#include "model/scene.h"
#include "util/fonts.h"
#include "widgets/axis_row.h"

#include <brindlex-ui/widgets/double_spin_box.h>
#include <brindlex-ui/widgets/push_button.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <cmath>

using suite::addAxisRow;

namespace {

// Marked here for translation in the context "ScalePopout" and looked up by tr() in the
// constructor, in the order X, Y, Z of boxes.
const char* const kToolTips[] = {QT_TRANSLATE_NOOP("ScalePopout", "Set the X size"),
                                 QT_TRANSLATE_NOOP("ScalePopout", "Set the Y size"),
                                 QT_TRANSLATE_NOOP("ScalePopout", "Set the Z size")};

}  // namespace

class ScalePopout::Private {
public:
    explicit Private(Scene* scene) : scene(scene) {}

    Scene* scene;
    std::array<DoubleSpinBox*, 3> boxes{};
    // Read by resize() at each edit; switching it changes no size by itself.
    QCheckBox* uniform = nullptr;
    DoubleSpinBox* percentage = nullptr;
    PushButton* maximumSize = nullptr;
    PushButton* inchesToMillimetres = nullptr;
    PushButton* resetScale = nullptr;
    QGridLayout* grid = nullptr;
    // The X, Y and Z sizes last read from the scene. They are kept apart from the boxes because a
    // box already holds the new number when its signal arrives, and because the boxes round to two
    // decimals and clamp to their range.
    std::array<float, 3> lastSize{0.0f, 0.0f, 0.0f};
};

ScalePopout::ScalePopout(Scene* scene, QWidget* parent)
    : Popout(tr("Change Dimensions:"), parent), d(std::make_unique<Private>(scene)) {
    for (DoubleSpinBox*& box : d->boxes) {
        box = new DoubleSpinBox;
    }
    d->uniform = new QCheckBox(tr("Uniform scaling"));
    d->percentage = new DoubleSpinBox;
    d->maximumSize = new PushButton(tr("Maximum Size"));
    d->inchesToMillimetres = new PushButton(tr("Inches -> mm"));
    d->resetScale = new PushButton(tr("Reset Scale"));
    d->grid = new QGridLayout;
    d->grid->setSpacing(6);
    contentLayout->addLayout(d->grid, 1);

    for (int axis = 0; axis < 3; ++axis) {
        d->boxes[std::size_t(axis)]->setToolTip(tr(kToolTips[axis]));
    }
    d->percentage->setToolTip(tr("Scale the object to a percentage of its current size"));
    d->uniform->setToolTip(tr("Scale uniformly in all dimensions"));
    d->maximumSize->setToolTip(tr("Fill the platform"));
    d->inchesToMillimetres->setToolTip(tr("Scale by 25.4 to convert from inches to mm"));
    d->resetScale->setToolTip(tr("Reset to original size"));

    auto* scaleTo = new QLabel(tr("Scale To:"));
    scaleTo->setFont(defaultFont());

    for (int axis = 0; axis < 3; ++axis) {
        addAxisRow(d->grid, axis, QStringLiteral("scale"), {d->boxes[std::size_t(axis)]});
    }
    // Rows 3 and 5 are gaps of 8 pixels around the percentage, and row 7 takes the spare height,
    // so the buttons in row 8 stay at the bottom.
    d->grid->setRowMinimumHeight(3, 8);
    d->grid->addWidget(scaleTo, 4, 0, 1, 2);
    d->grid->addWidget(d->percentage, 4, 2);
    d->grid->setRowMinimumHeight(5, 8);
    d->grid->addWidget(d->uniform, 6, 0, 1, 3);
    d->grid->setRowStretch(7, 100);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(d->inchesToMillimetres, 0, Qt::AlignLeft);
    row->addWidget(d->maximumSize, 0, Qt::AlignRight);
    d->grid->addLayout(row, 8, 0, 1, 4);
    for (int column = 0; column < 3; ++column) {
        d->grid->setColumnStretch(column, 0);
    }
    d->grid->setColumnStretch(3, 100);

    buttonLayout->addWidget(d->resetScale, 0, Qt::AlignRight);

    for (DoubleSpinBox* box : d->boxes) {
        // Keeps a typed size above zero. A flat selection therefore shows 0.01 in this box, while
        // lastSize still holds 0.
        box->setMinimum(0.01);
        box->setMaximum(10000);
        box->setSuffix(QStringLiteral("mm"));
        box->setDecimals(2);
        // A size takes effect when it is finished with Enter or by leaving the field. With
        // tracking on, typing 120 would first scale the selection to 1 and then to 12.
        box->setKeyboardTracking(false);
    }
    d->percentage->setMinimum(0);
    d->percentage->setMaximum(10000);
    d->percentage->setSuffix(QStringLiteral("%"));
    d->percentage->setKeyboardTracking(false);
    d->uniform->setChecked(true);

    // The ranges and decimals must be in place before this first fill, since setValue() rounds and
    // clamps by them.
    selectionUpdated();
    connect(d->boxes[0], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ScalePopout::resizeX);
    connect(d->boxes[1], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ScalePopout::resizeY);
    connect(d->boxes[2], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ScalePopout::resizeZ);
    connect(d->percentage, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ScalePopout::resizeRelative);
    connect(d->resetScale, &QPushButton::clicked, scene, &Scene::resetSelectionScale);
    connect(d->inchesToMillimetres, &QPushButton::clicked, this, &ScalePopout::inchToMM);
    connect(d->maximumSize, &QPushButton::clicked, this, &ScalePopout::resizeMax);
    connect(scene, &Scene::selectionChanged, this, &ScalePopout::selectionUpdated);
    connect(scene, &Scene::selectionContentsEdited, this, &ScalePopout::selectionUpdated);
}

ScalePopout::~ScalePopout() = default;

// One slot for each axis, because the signal carries the value but not which box sent it, and
// resize() needs to know the edited axis.
void ScalePopout::resizeX(double) { resize(0); }
void ScalePopout::resizeY(double) { resize(1); }
void ScalePopout::resizeZ(double) { resize(2); }

// Works out the full target size from one edited box. With uniform scaling, a selection of 20 by
// 10 by 5 whose X is set to 40 gives the ratio 40 / 20 = 2 and the size 40 by 20 by 10. Without it
// the ratio stays 1 and the size is 40 by 10 by 5.
void ScalePopout::resize(int axis) {
    const double edited = d->boxes[std::size_t(axis)]->value();
    // A part flat along the edited axis has no extent to take a ratio of: the
    // other two axes then keep their sizes.
    double ratio = 1.0;
    const float last = d->lastSize[std::size_t(axis)];
    if (d->uniform->isChecked() && last > 0.0f) {
        ratio = edited / double(last);
        if (!std::isfinite(ratio)) {
            ratio = 1.0;
        }
    }
    QVector3D size;
    for (int i = 0; i < 3; ++i) {
        const double value = d->boxes[std::size_t(i)]->value();
        // The edited box already holds its final value; multiplying it as well would apply the
        // ratio twice.
        size[i] = float(i == axis ? value : value * ratio);
    }
    d->scene->setSelectionDimensions(size, true);
}

// Scales by the percentage of the size the selection has now, not of its original size: 50 entered
// twice, with the field put back to 100 in between, leaves a quarter of the length in each
// direction.
void ScalePopout::resizeRelative() {
    const double factor = d->percentage->value() / 100.0;
    // A factor of 1 has to be ignored because selectionUpdated() sets the field to 100 with its
    // signal unblocked, which calls this method again. A factor of 0, which the field's range
    // allows, would flatten the selection to nothing and is ignored too.
    if (factor != 1.0 && factor != 0.0) {
        const float f = float(factor);
        d->scene->scaleSelection(QVector3D(f, f, f), true);
    }
}

// Multiplies the present size at every click: a length of 2 becomes 50.8, and a second click makes
// it 1290.32.
void ScalePopout::inchToMM() { d->scene->scaleSelection(QVector3D(25.4f, 25.4f, 25.4f), true); }

void ScalePopout::resizeMax() { d->scene->makeSelectionBig(); }

// Also runs to the end with nothing selected, so the boxes behind the message and lastSize are
// refreshed as well and hold nothing of the previous selection.
void ScalePopout::selectionUpdated() {
    if (d->scene->selection().isEmpty()) {
        disable(tr("No objects selected.\n \nSelect an object to scale it."));
    } else {
        enable();
    }
    const Vantrell::BoundingBox bounds = d->scene->selection().bounds();
    {
        const QSignalBlocker popoutBlocker(this);
        // The order matters: depth is the Y size and height the Z size, matching the boxes and the
        // vector built in resize().
        d->lastSize = {float(bounds.width()), float(bounds.depth()), float(bounds.height())};
        for (int axis = 0; axis < 3; ++axis) {
            // Without the blocker, filling the X box would start resize(0) while the other boxes
            // still showed old sizes, and the selection would be scaled by its own update.
            const QSignalBlocker blocker(d->boxes[std::size_t(axis)]);
            d->boxes[std::size_t(axis)]->setValue(double(d->lastSize[std::size_t(axis)]));
        }
    }
    // Makes the next percentage count from the new size. If the field held another value, its
    // signal reaches resizeRelative(), which does nothing at a factor of 1.
    d->percentage->setValue(100);
}
