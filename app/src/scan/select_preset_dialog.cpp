/*
 * Lets the user pick one preset from a row of exclusive buttons. The constructor builds one widget
 * per preset, keeps the buttons in list order and checks the starting one. Nothing is stored on
 * accept: selectedPreset reads the answer from the buttons, so the caller must ask while the
 * dialog still exists.
 */
#include "scan/select_preset_dialog.h"

#include "scan/preset.h"
#include "scan/preset_button.h"
#include "scan/preset_widget.h"
#include "scan/theme.h"

#include <brindlex/log.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace Scan {

// Keeps the buttons in the order of Preset::allPresets; the pointers do not own them.
class SelectPresetDialog::Private {
public:
    QButtonGroup* group = nullptr;
    std::vector<PresetButton*> buttons;
};

SelectPresetDialog::SelectPresetDialog(const Preset& current, QWidget* parent)
    : StyledDialog(tr("Select a Preset"), parent), d(std::make_unique<Private>()) {
    d->group = new QButtonGroup(this);
    // Checking one button unchecks the others, so selectedPreset can stop at the first checked
    // one.
    d->group->setExclusive(true);

    auto* layout = new QVBoxLayout;
    layout->addWidget(new QLabel(tr("Select the shade that most closely matches your object")));

    auto* presets = new QHBoxLayout;
    for (const Preset& preset : Preset::allPresets()) {
        auto* widget = new PresetWidget(preset);
        d->group->addButton(widget->button());
        d->buttons.push_back(widget->button());
        // The equal stretch of 1 shares the row's spare width evenly between the presets.
        presets->addWidget(widget, 1);
    }
    layout->addLayout(presets);

    auto* bottom = new QHBoxLayout;
    auto* moreExamples = new QPushButton(tr("See more examples"));
    moreExamples->setFlat(true);
    moreExamples->setCursor(Qt::PointingHandCursor);
    moreExamples->setIcon(QIcon(QStringLiteral(":/velmarine/bow_question_circle.png")));
    moreExamples->setStyleSheet(QStringLiteral("border: none; outline: none; padding: 0px;"));
    moreExamples->hide();
    auto* done = new QPushButton(tr("DONE"));
    makeFlatButton(done);
    bottom->addWidget(moreExamples);
    bottom->addStretch(2);
    bottom->addWidget(done);
    layout->addLayout(bottom);
    setContents(*layout);

    // The first match wins. If the current preset is third in the list, the third button is
    // checked; if it is not in the list, the front one is.
    PresetButton* checked = nullptr;
    for (PresetButton* button : d->buttons) {
        if (button->preset() == current) {
            checked = button;
            break;
        }
    }
    if (!checked && !d->buttons.empty()) checked = d->buttons.front();
    // Still null when there are no presets at all.
    if (checked) checked->setChecked(true);

    connect(moreExamples, &QPushButton::clicked, this, &SelectPresetDialog::showMoreExamples);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

SelectPresetDialog::~SelectPresetDialog() = default;

Preset SelectPresetDialog::selectedPreset() const {
    for (PresetButton* button : d->buttons) {
        if (button->isChecked()) return button->preset();
    }
    BRINDLEX_LOG_ERROR << "No preset selected" << std::endl;
    // Needs at least one preset in the list.
    return Preset::allPresets().at(0);
}

void SelectPresetDialog::showMoreExamples() { BRINDLEX_LOG_ERROR << "Disabled" << std::endl; }

}  // namespace Scan
