/*
 * Lets the user choose material, quality preset, raft and supports for a printer with one or two
 * extruders. The constructor creates all the controls once; setDualExtruder() and
 * setUseCheckBoxes() then move them in and out of a single grid, so a hidden control keeps its
 * value. Raft and supports each exist as a list and as a check box: the setters write both, and
 * raft() and supports() read the one in use. A change of a control is passed on under its own
 * signal and also through resetIsSliced.
 */
#include "brindlex-ui/profile/extruder_settings_widget.h"

#include "brindlex-ui/widgets/material_combo_box.h"
#include "core/message_catalog.h"
#include "util/ui_log.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include <stdexcept>

namespace brindlex {

namespace {

// Grid columns; column 2 stays empty as a gap.
const int kLeftLabels = 0, kLeftFields = 1, kRightLabels = 3, kRightFields = 4;

// The position in the list is the value that raft() and supports() return in list mode: 0 off, 1
// color-matched, 2 left, 3 right. The tests for 1 and 2 further down depend on this order.
QComboBox* makeChoiceList(const char* name, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems({ExtruderSettingsWidget::tr("Off"), ExtruderSettingsWidget::tr("Color-Matched"),
                    ExtruderSettingsWidget::tr("Left Extruder"),
                    ExtruderSettingsWidget::tr("Right Extruder")});
    return list;
}

// Hands the widget back with its own type, so it can be created, named and stored in one
// expression.
template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

// Holds the controls and the two modes. In the grid, row 0 is for the materials; rows 1 to 3 hold
// the presets on the left, and raft, supports and the help text on the right.
class ExtruderSettingsWidget::Private {
public:
    // Both modes start as the opposite of what the constructor asks for at its end. With equal
    // values, setDualExtruder() and setUseCheckBoxes() would return early and their controls would
    // never be placed.
    bool dual = false;
    bool useCheckBoxes = true;

    QGridLayout* grid = nullptr;
    QLabel* singleLabel = nullptr;
    MaterialComboBox* single = nullptr;
    QLabel* leftLabel = nullptr;
    MaterialComboBox* left = nullptr;
    QLabel* rightLabel = nullptr;
    MaterialComboBox* right = nullptr;
    QButtonGroup* quality = nullptr;
    // Indexed by the preset value, which is also the button's id in the group.
    QRadioButton* presets[3] = {};
    QComboBox* raftList = nullptr;
    QCheckBox* raftCheckBox = nullptr;
    QComboBox* supportsList = nullptr;
    QCheckBox* supportsCheckBox = nullptr;
    QLabel* help = nullptr;

    // Leaving the layout neither hides a widget nor changes its parent, so without hide() it would
    // stay visible at its old place. A widget that has no cell yet is just hidden.
    void take(std::initializer_list<QWidget*> widgets) {
        for (QWidget* widget : widgets) {
            grid->removeWidget(widget);
            widget->hide();
        }
    }
    // The counterpart of take(): show() is needed because take() hid the widget explicitly, and
    // adding it to a layout does not undo that.
    void put(QWidget* widget, int row, int column, Qt::Alignment alignment = Qt::Alignment()) {
        grid->addWidget(widget, row, column, alignment);
        widget->show();
    }
    // Gives the buttons their first texts and later removes the override marker from all three.
    void resetQualityTexts() {
        for (int type = 0; type < 3; ++type) {
            presets[type]->setText(
                presetLongName(static_cast<SlicerConfiguration::Preset>(type), false));
        }
    }
};

ExtruderSettingsWidget::ExtruderSettingsWidget(QWidget* parent) : QWidget(parent), d(new Private) {
    d->singleLabel = named(new QLabel(tr("Material:"), this), "singleMaterialLabel");
    d->single = named(new MaterialComboBox(this), "singleMaterial");
    d->leftLabel = named(new QLabel(tr("Left:"), this), "leftMaterialLabel");
    d->left = named(new MaterialComboBox(this), "leftMaterial");
    d->rightLabel = named(new QLabel(tr("Right:"), this), "rightMaterialLabel");
    d->right = named(new MaterialComboBox(this), "rightMaterial");
    d->quality = new QButtonGroup(this);
    d->quality->setExclusive(true);
    const char* const presetNames[] = {"lowQuality", "mediumQuality", "highQuality"};
    for (int type = 0; type < 3; ++type) {
        d->presets[type] = named(new QRadioButton(this), presetNames[type]);
        d->quality->addButton(d->presets[type], type);
    }
    d->resetQualityTexts();
    d->raftList = makeChoiceList("raftList", this);
    d->raftCheckBox = named(new QCheckBox(this), "raftCheckBox");
    d->supportsList = makeChoiceList("supportsList", this);
    d->supportsCheckBox = named(new QCheckBox(this), "supportsCheckBox");
    d->help = named(new QLabel(this), "helpLabel");
    d->help->setTextFormat(Qt::RichText);
    d->help->setWordWrap(true);
    d->help->setOpenExternalLinks(true);
    // The address is escaped because it goes into a quoted attribute. The rich text format set
    // above makes the anchor a link, and setOpenExternalLinks() has Qt open it without a slot
    // here.
    const QString address = message::catalog::makerSite() + "/support/loomstead/dual-extrusion";
    d->help->setText(tr("For help with our Advanced Dual Extrusion settings, click ") +
                     "<a href=\"" + address.toHtmlEscaped() + "\">" + tr("here") + "</a>");

    d->grid = new QGridLayout(this);
    d->grid->setContentsMargins(0, 0, 0, 0);
    // The labels for resolution, raft and supports and the three preset buttons keep their cells
    // in both modes; only the controls around them are exchanged.
    d->grid->addWidget(named(new QLabel(tr("Resolution:"), this), "resolutionLabel"), 1,
                       kLeftLabels);
    for (int type = 0; type < 3; ++type)
        d->grid->addWidget(d->presets[type], 1 + type, kLeftFields);
    d->grid->addWidget(named(new QLabel(tr("Raft:"), this), "raftLabel"), 1, kRightLabels,
                       Qt::AlignRight);
    d->grid->addWidget(named(new QLabel(tr("Supports:"), this), "supportsLabel"), 2, kRightLabels,
                       Qt::AlignRight);
    // Nothing of the single layout or of the check-box mode is placed yet.
    d->take({d->singleLabel, d->single, d->raftCheckBox, d->supportsCheckBox});

    const std::pair<MaterialComboBox*, void (ExtruderSettingsWidget::*)(Vantrell::Material)>
        materials[] = {{d->left, &ExtruderSettingsWidget::leftExtruderMaterialChanged},
                       {d->right, &ExtruderSettingsWidget::rightExtruderMaterialChanged},
                       {d->single, &ExtruderSettingsWidget::singleExtruderMaterialChanged}};
    // Qt calls directly connected receivers in the order of connection, so for each control the
    // specific signal goes out before resetIsSliced.
    for (const auto& material : materials) {
        connect(material.first, &MaterialComboBox::materialChanged, this, material.second);
        connect(material.first, &MaterialComboBox::materialChanged, this,
                &ExtruderSettingsWidget::resetIsSliced);
    }
    void (ExtruderSettingsWidget::*const toggled[])(bool) = {
        &ExtruderSettingsWidget::lowQualityToggled, &ExtruderSettingsWidget::mediumQualityToggled,
        &ExtruderSettingsWidget::highQualityToggled};
    // toggled fires for the button that goes off as well as for the one that goes on. A change
    // from low to standard therefore gives lowQualityToggled(false) and
    // mediumQualityToggled(true), and resetIsSliced twice.
    for (int type = 0; type < 3; ++type) {
        connect(d->presets[type], &QRadioButton::toggled, this, toggled[type]);
        connect(d->presets[type], &QRadioButton::toggled, this,
                &ExtruderSettingsWidget::resetIsSliced);
    }
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    // The list's index is passed on unchanged, while the check boxes go through a slot that turns
    // their bool into 0 or 1. Receivers of raftChanged and supportsChanged get an int in both
    // modes.
    connect(d->raftList, indexChanged, this, &ExtruderSettingsWidget::raftChanged);
    connect(d->raftList, indexChanged, this, &ExtruderSettingsWidget::resetIsSliced);
    connect(d->raftCheckBox, &QCheckBox::toggled, this, &ExtruderSettingsWidget::raftCheckBoxSlot);
    connect(d->raftCheckBox, &QCheckBox::toggled, this, &ExtruderSettingsWidget::resetIsSliced);
    connect(d->supportsList, indexChanged, this, &ExtruderSettingsWidget::supportsChanged);
    connect(d->supportsList, indexChanged, this, &ExtruderSettingsWidget::resetIsSliced);
    connect(d->supportsCheckBox, &QCheckBox::toggled, this,
            &ExtruderSettingsWidget::supportsCheckBoxSlot);
    connect(d->supportsCheckBox, &QCheckBox::toggled, this, &ExtruderSettingsWidget::resetIsSliced);

    d->left->setToolTip(tr("Select the material used by the left extruder"));
    d->right->setToolTip(tr("Select the material used by the right extruder"));
    d->single->setToolTip(tr("Select the material you are printing with"));
    d->presets[SlicerConfiguration::LOW_QUALITY]->setToolTip(
        tr("Build quickly but with a rougher result"));
    d->presets[SlicerConfiguration::MEDIUM_QUALITY]->setToolTip(
        tr("Sweet spot between speed and surface quality"));
    d->presets[SlicerConfiguration::HIGH_QUALITY]->setToolTip(
        tr("Build a very smooth surface with a longer build time"));
    const QString raftTip = tr("Build a thin layer of plastic beneath the model");
    const QString supportsTip = tr("Build plastic supports to hold up some parts of the model");
    d->raftList->setToolTip(raftTip);
    d->raftCheckBox->setToolTip(raftTip);
    d->supportsList->setToolTip(supportsTip);
    d->supportsCheckBox->setToolTip(supportsTip);

    // Up to here the two-extruder material controls and the two lists have no cell; these calls
    // place them.
    setDualExtruder(true);
    setUseCheckBoxes(false);
}

ExtruderSettingsWidget::~ExtruderSettingsWidget() = default;

// The old controls are taken out before the new ones are put in, because both sets use the same
// cells of row 0. A material chosen in one set is not carried over to the other.
void ExtruderSettingsWidget::setDualExtruder(bool dual) {
    if (dual == d->dual) return;
    d->dual = dual;
    if (dual) {
        d->take({d->singleLabel, d->single});
        d->put(d->leftLabel, 0, kLeftLabels, Qt::AlignRight);
        d->put(d->left, 0, kLeftFields);
        d->put(d->rightLabel, 0, kRightLabels, Qt::AlignRight);
        d->put(d->right, 0, kRightFields);
        d->put(d->help, 3, kRightFields);
    } else {
        d->take({d->leftLabel, d->left, d->rightLabel, d->right, d->help});
        d->put(d->singleLabel, 0, kLeftLabels, Qt::AlignRight);
        d->put(d->single, 0, kLeftFields);
    }
}

// Exchanges the controls in rows 1 and 2 without copying state between them. A click by the user
// changes only the control on show, whereas setRaft() and setSupports() change both.
void ExtruderSettingsWidget::setUseCheckBoxes(bool use) {
    if (use == d->useCheckBoxes) return;
    d->useCheckBoxes = use;
    if (use) {
        d->take({d->raftList, d->supportsList});
        d->put(d->raftCheckBox, 1, kRightFields);
        d->put(d->supportsCheckBox, 2, kRightFields);
    } else {
        d->take({d->raftCheckBox, d->supportsCheckBox});
        d->put(d->raftList, 1, kRightFields);
        d->put(d->supportsList, 2, kRightFields);
    }
}

// Sets both controls, so the state still holds after a change of mode; setSupportsEnabled() does
// the same.
void ExtruderSettingsWidget::setRaftEnabled(bool enabled) {
    d->raftList->setEnabled(enabled);
    d->raftCheckBox->setEnabled(enabled);
}

void ExtruderSettingsWidget::setSupportsEnabled(bool enabled) {
    d->supportsList->setEnabled(enabled);
    d->supportsCheckBox->setEnabled(enabled);
}

// The check box can only tell off from on: index 2 selects the left extruder in the list and ticks
// the box, and raft() then returns 2 in list mode but 1 in check-box mode.
void ExtruderSettingsWidget::setRaft(int index) {
    d->raftList->setCurrentIndex(index);
    d->raftCheckBox->setChecked(index != 0);
}

void ExtruderSettingsWidget::setSupports(int index) {
    d->supportsList->setCurrentIndex(index);
    d->supportsCheckBox->setChecked(index != 0);
}

// The control on show decides: the check box in check-box mode, else the list.
int ExtruderSettingsWidget::raft() const {
    return d->useCheckBoxes ? (d->raftCheckBox->isChecked() ? 1 : 0) : d->raftList->currentIndex();
}

int ExtruderSettingsWidget::supports() const {
    return d->useCheckBoxes ? (d->supportsCheckBox->isChecked() ? 1 : 0)
                            : d->supportsList->currentIndex();
}

// This and the three tests after it read the list in either mode, since a check box cannot tell
// which extruder is meant.
bool ExtruderSettingsWidget::raftColorMatched() const { return d->raftList->currentIndex() == 1; }

bool ExtruderSettingsWidget::supportsColorMatched() const {
    return d->supportsList->currentIndex() == 1;
}

bool ExtruderSettingsWidget::raftOnLeftExtruder() const { return d->raftList->currentIndex() == 2; }

bool ExtruderSettingsWidget::supportsOnLeftExtruder() const {
    return d->supportsList->currentIndex() == 2;
}

Vantrell::Material ExtruderSettingsWidget::leftMaterial() const { return d->left->material(); }

Vantrell::Material ExtruderSettingsWidget::rightMaterial() const { return d->right->material(); }

Vantrell::Material ExtruderSettingsWidget::singleMaterial() const { return d->single->material(); }

// The hidden material lists get the type as well, so a later setDualExtruder() brings up lists
// that have already been adapted.
void ExtruderSettingsWidget::sanitizeForBot(Printer::Type type) {
    d->single->sanitizeForBot(type);
    d->right->sanitizeForBot(type);
    d->left->sanitizeForBot(type);
}

// The ampersand marks the keyboard shortcut, and %1 takes the marker: "&Low (Faster) *" with
// overrides, "&Low (Faster)" without. A value other than the three presets throws.
QString ExtruderSettingsWidget::presetLongName(SlicerConfiguration::Preset type, bool overridden) {
    const QString marker = overridden ? tr(" *") : QString();
    switch (type) {
        case SlicerConfiguration::LOW_QUALITY:
            return tr("&Low (Faster)%1").arg(marker);
        case SlicerConfiguration::MEDIUM_QUALITY:
            return tr("&Standard%1").arg(marker);
        case SlicerConfiguration::HIGH_QUALITY:
            return tr("&High (Slower)%1").arg(marker);
        default:
            throw std::runtime_error("presetLongName: invalid type");
    }
}

// The texts are reset even if the button was already checked, so selecting a preset drops the
// override markers in any case. The other two select methods work the same way.
void ExtruderSettingsWidget::selectLowQuality() {
    d->presets[SlicerConfiguration::LOW_QUALITY]->setChecked(true);
    d->resetQualityTexts();
}

void ExtruderSettingsWidget::selectMediumQuality() {
    d->presets[SlicerConfiguration::MEDIUM_QUALITY]->setChecked(true);
    d->resetQualityTexts();
}

void ExtruderSettingsWidget::selectHighQuality() {
    d->presets[SlicerConfiguration::HIGH_QUALITY]->setChecked(true);
    d->resetQualityTexts();
}

// An exclusive group does not let its checked button be unchecked, so exclusivity is lifted for
// the loop and restored afterwards. The button that was checked still sends toggled(false).
void ExtruderSettingsWidget::clearQuality() {
    d->quality->setExclusive(false);
    for (QRadioButton* button : d->presets) button->setChecked(false);
    d->quality->setExclusive(true);
}

void ExtruderSettingsWidget::overridednessChanged(SlicerConfiguration::Preset type,
                                                  bool hasOverrides) {
    // Values outside the three presets are ignored, as they would index past the end of the
    // presets array.
    const int index = static_cast<int>(type);
    if (index < SlicerConfiguration::LOW_QUALITY || index > SlicerConfiguration::HIGH_QUALITY)
        return;
    try {
        d->presets[index]->setText(presetLongName(type, hasOverrides));
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromStdString(e.what()));
    }
}

// Sends the same 0 or 1 that raft() returns in check-box mode.
void ExtruderSettingsWidget::raftCheckBoxSlot(bool checked) { emit raftChanged(checked ? 1 : 0); }

void ExtruderSettingsWidget::supportsCheckBoxSlot(bool checked) {
    emit supportsChanged(checked ? 1 : 0);
}

}  // namespace brindlex
