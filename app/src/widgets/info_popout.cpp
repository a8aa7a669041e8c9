/*
 * Shows the selection's count and extruder and applies a new extruder to it. The popout keeps no
 * copy of the selection or the colours: signals from the scene, the machine selection and the
 * preferences lead to update methods that read the state afresh. The combo is rebuilt each time,
 * and its entries carry a key that setExtruder() reads back. Signals are blocked during rebuilds,
 * so only the user's own choice reaches setExtruder().
 */
#include "widgets/info_popout.h"

#include "core/preferences.h"
#include "model/machine_selection.h"
#include "model/scene_node.h"
#include "util/fonts.h"
#include "model/scene.h"

#include <brindlex-ui/widgets/color_label.h>
#include <brindlex-ui/widgets/push_button.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Keys kept as item data, apart from the translated texts. They identify an entry wherever it
// stands, since "Multiple" moves the other two down by one.
const QString kLeft = QStringLiteral("Left");
const QString kRight = QStringLiteral("Right");

}  // namespace

class InfoPopout::Private {
public:
    Private(Scene* scene, MachineSelection* machineSelection, Preferences* preferences)
        : scene(scene), machineSelection(machineSelection), preferences(preferences) {}

    Scene* scene;
    MachineSelection* machineSelection;
    Preferences* preferences;
    QLabel* count = nullptr;
    QLabel* extruderLabel = nullptr;
    QComboBox* extruder = nullptr;
    // Each swatch is visible only while some selected object uses its extruder.
    brindlex::ColorLabel* leftSwatch = nullptr;
    brindlex::ColorLabel* rightSwatch = nullptr;
    PushButton* selectAll = nullptr;
    QGridLayout* grid = nullptr;
};

InfoPopout::InfoPopout(Scene* scene, MachineSelection* machineSelection, Preferences* preferences,
                       QWidget* parent)
    : Popout(tr("Object Information"), parent),
      d(std::make_unique<Private>(scene, machineSelection, preferences)) {
    d->count = new QLabel(QStringLiteral("-"));
    d->extruderLabel = new QLabel(tr("Extruder:"));
    d->extruder = new QComboBox;
    d->leftSwatch = new brindlex::ColorLabel;
    d->rightSwatch = new brindlex::ColorLabel;
    d->selectAll = new PushButton(tr("Select All"));
    d->grid = new QGridLayout;
    d->grid->setSpacing(6);
    contentLayout->addLayout(d->grid, 1);

    d->extruder->setToolTip(tr("Extruder to use on a dual extrusion bot"));
    d->selectAll->setToolTip(tr("Select all objects"));

    updateExtruderCombo();
    connect(d->extruder, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InfoPopout::setExtruder);

    d->count->setFont(defaultFont());
    d->extruderLabel->setFont(defaultFont());

    d->grid->addWidget(d->count, 0, 0, 1, 3);
    // Rows 1 and 4 hold no widgets; their equal stretch shares the spare height and keeps the
    // extruder rows together.
    d->grid->setRowStretch(1, 100);
    d->grid->addWidget(d->extruderLabel, 2, 0);
    d->grid->addWidget(d->extruder, 2, 1, 1, 2);
    d->grid->addWidget(d->leftSwatch, 3, 1);
    d->grid->addWidget(d->rightSwatch, 3, 2);
    d->grid->setRowStretch(4, 100);

    buttonLayout->addWidget(d->selectAll, 0, Qt::AlignRight);

    // The button changes only the scene; the popout follows through selectionChanged like for any
    // other change.
    connect(d->selectAll, &QPushButton::clicked, scene, &Scene::selectAll);
    connect(scene, &Scene::selectionChanged, this, &InfoPopout::selectionUpdated);
    connect(machineSelection, &MachineSelection::extruderColorsChanged, this,
            &InfoPopout::updateColors);
    connect(preferences, &Preferences::rightExtruderColorChanged, this, &InfoPopout::updateColors);
    connect(preferences, &Preferences::leftExtruderColorChanged, this, &InfoPopout::updateColors);

    d->leftSwatch->setColor(preferences->leftExtruderColor());
    d->rightSwatch->setColor(preferences->rightExtruderColor());
    updateExtruderCombo();
    d->extruder->setEnabled(!scene->selection().isEmpty());
    updateExtruderCombo();
    updateCountLabel();
}

// Defined here because the unique_ptr needs the complete Private to delete it.
InfoPopout::~InfoPopout() = default;

void InfoPopout::selectionUpdated() {
    d->extruder->setEnabled(!d->scene->selection().isEmpty());
    updateExtruderCombo();
    updateCountLabel();
}

void InfoPopout::updateColors() {
    d->leftSwatch->setColor(d->preferences->leftExtruderColor());
    d->rightSwatch->setColor(d->preferences->rightExtruderColor());
    // The combo's entries hold the colours they were built with, so they have to be rebuilt too.
    updateExtruderCombo();
}

void InfoPopout::setExtruder(int index) {
    // An entry without a key, or index -1, yields an empty string that matches neither key.
    const QString which = d->extruder->itemData(index).toString();
    Toolhead toolhead;
    if (which == kLeft) {
        toolhead = LEFT_TOOLHEAD;
    } else if (which == kRight) {
        toolhead = RIGHT_TOOLHEAD;
    } else {
        return;
    }
    {
        // Keeps the combo quiet while the scene reacts to the change. A nested blocker in
        // updateExtruderCombo() restores the blocked state it found, so it doesn't end this one
        // early.
        const QSignalBlocker blocker(d->extruder);
        d->scene->setSelectionToolheads(toolhead);
    }
    // Rebuilding drops a "Multiple" entry that no longer applies and brings the swatches in line.
    updateExtruderCombo();
}

// Rebuilds the entries and picks the current one by walking the selected nodes. With a left node
// followed by a right one, the index goes to 0, then to 1, and then "Multiple" is inserted at 0
// and made current, with "Left" now at 1 and "Right" at 2.
void InfoPopout::updateExtruderCombo() {
    // Rebuilding the entries must not read as the user choosing one.
    const QSignalBlocker blocker(d->extruder);
    d->extruder->clear();
    d->leftSwatch->hide();
    d->rightSwatch->hide();
    const SceneSelection& selection = d->scene->selection();
    if (selection.isEmpty()) {
        d->extruder->insertItem(0, tr("Nothing Selected"));
        // Leaves both swatches hidden and the combo with a single entry that has no key.
        return;
    }
    d->extruder->insertItem(0, tr("Left"), kLeft);
    d->extruder->setItemData(0, d->machineSelection->extruderColor(LEFT_TOOLHEAD),
                             Qt::DecorationRole);
    d->extruder->insertItem(1, tr("Right"), kRight);
    d->extruder->setItemData(1, d->machineSelection->extruderColor(RIGHT_TOOLHEAD),
                             Qt::DecorationRole);
    bool leftSeen = false;
    bool rightSeen = false;
    for (SceneNode* node : selection.nodes()) {
        if (node->toolhead() == LEFT_TOOLHEAD) {
            d->extruder->setCurrentIndex(0);
            d->leftSwatch->show();
            leftSeen = true;
        } else {
            // Every toolhead other than the left one counts as the right one.
            d->extruder->setCurrentIndex(1);
            d->rightSwatch->show();
            rightSeen = true;
        }
        // Once both extruders have been seen, further nodes can't change the result.
        if (leftSeen && rightSeen) {
            d->extruder->insertItem(0, tr("Multiple"));
            d->extruder->setCurrentIndex(0);
            break;
        }
    }
}

void InfoPopout::updateCountLabel() {
    const SceneSelection& selection = d->scene->selection();
    const int count = selection.size();
    if (count == 0) {
        d->count->setText(tr("Nothing Selected"));
    } else if (count == 1) {
        // The size is 1 here, so begin() refers to a node.
        d->count->setText((*selection.nodes().begin())->name());
    } else {
        d->count->setText(tr("%1 Objects Selected").arg(count));
    }
}
