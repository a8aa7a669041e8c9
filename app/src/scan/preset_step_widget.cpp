/*
 * Builds the page that precedes a scan and clears the previous scan's state when it starts. The
 * chosen preset lives in the context: presetSelected writes it there and puts its title on the
 * button, both for the initial choice and for one accepted in the dialog. The welcome dialog comes
 * in through a function shared by all steps of this type, so this code need not know the dialog.
 */
#include "scan/preset_step_widget.h"

#include "scan/anvora.h"
#include "scan/context.h"
#include "scan/library.h"
#include "scan/numbered_label.h"
#include "scan/preset.h"
#include "scan/select_preset_dialog.h"
#include "scan/settings.h"
#include "scan/side_bar.h"
#include "scan/velmarine_selection.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace Scan {

namespace {

// A static inside a function is created on first use, so an opener can be set at any point of
// program start.
PresetStepWidget::WelcomeDialogOpener& welcomeDialogOpener() {
    static PresetStepWidget::WelcomeDialogOpener opener;
    return opener;
}

}  // namespace

class PresetStepWidget::Private {
public:
    QPushButton* presetButton = nullptr;
};

PresetStepWidget::PresetStepWidget(Context& context)
    : StepWidget(tr("Start a New Scan"), tr("START SCAN"), context),
      d(std::make_unique<Private>()) {
    d->presetButton = new QPushButton;
    d->presetButton->setObjectName(QStringLiteral("presetButton"));
    d->presetButton->setToolTip(tr("Click to select a different preset"));

    auto* layout = new QVBoxLayout;
    // Gives the column at least the width of the side bar's logo.
    layout->addStrut(sideBarLogoWidth());
    layout->addLayout(
        new NumberedLabel(QStringLiteral("1"), tr("Place your object on the turntable.")));
    layout->addSpacing(40);
    layout->addLayout(new NumberedLabel(QStringLiteral("2"), tr("Describe your object.")));
    layout->addWidget(d->presetButton);
    layout->addSpacing(40);
    layout->addLayout(new NumberedLabel(QStringLiteral("3"),
                                        tr("Check that the filter is over the camera lens.")));
    layout->addSpacing(40);
    layout->addLayout(new NumberedLabel(QStringLiteral("4"), tr("Step out of the camera's view.")));
    layout->addSpacing(40);
    layout->addStretch();
    setContents(layout);

    // Building the step makes the first preset current, whatever was set before. The button must
    // exist by now, and at() throws std::out_of_range when no preset could be read.
    presetSelected(Preset::allPresets().at(0));
    connect(d->presetButton, &QPushButton::clicked, this, &PresetStepWidget::showPresetDialog);
    connect(&context.velmarineSelection(), &VelmarineSelection::disconnected, this,
            &StepWidget::fail);
}

PresetStepWidget::~PresetStepWidget() = default;

void PresetStepWidget::setWelcomeDialogOpener(WelcomeDialogOpener opener) {
    welcomeDialogOpener() = std::move(opener);
}

void PresetStepWidget::presetSelected(const Preset& preset) {
    context().setPreset(preset);
    d->presetButton->setText(preset.title());
}

void PresetStepWidget::showPresetDialog() {
    SelectPresetDialog dialog(context().preset(), this);
    // A rejected dialog leaves the context and the button as they were.
    if (dialog.exec() == QDialog::Accepted) presetSelected(dialog.selectedPreset());
}

// Runs at each start of the step, so returning here drops the last mesh and archive path; the
// archive file itself is not deleted here.
void PresetStepWidget::internalStart() {
    context().anvora().reset();
    context().removeMeshNode();
    context().library().clearLastScanArchivePath();
    context().showCamera();
    Settings& settings = context().settings();
    if (settings.firstRun.value()) {
        // Cleared before the dialog opens, so a start during the dialog does not open a second
        // one. It is also cleared when no opener is set.
        settings.firstRun.setValue(false);
        if (welcomeDialogOpener()) welcomeDialogOpener()(context(), this);
    }
}

}  // namespace Scan
