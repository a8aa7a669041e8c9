/*
 * Edits the context's override fields directly through three input widgets. The constructor first
 * loads the stored values into the widgets and then connects them, so that loading writes nothing
 * back. From then on each change goes straight into the parameter set, and closing has nothing
 * left to save or undo.
 */
#include "scan/parameters_dialog.h"

#include "scan/context.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Scan {

ParametersDialog::ParametersDialog(Context& context, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Scan Parameters"));
    // The lambdas below keep this reference, so the context must outlive the dialog.
    ParameterSet& parameters = context.parameters;

    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        tr("To override the preset values, enable the \"Override Presets\" checkbox and set the "
           "intensity threshold and exposure as desired. The new settings are applied "
           "immediately."));
    text->setWordWrap(true);
    auto* override = new QCheckBox(tr("Override Presets"));
    auto* threshold = new QSpinBox;
    // setValue clamps to this range: a stored 1200 would show as 1000 and stay 1200 until the user
    // edits it.
    threshold->setRange(0, 1000);
    auto* exposure = new QDoubleSpinBox;
    exposure->setRange(0.0, 1.0);
    exposure->setSingleStep(0.01);
    auto* close = new QPushButton(tr("&Close"));

    layout->addWidget(text);
    layout->addWidget(override);
    layout->addWidget(threshold);
    layout->addWidget(exposure);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    override->setChecked(parameters.overridePreset);
    threshold->setValue(parameters.intensityThresholdOverride);
    exposure->setValue(double(parameters.exposureOverride));
    // Set by hand because toggled is not connected yet and would not report the initial state.
    threshold->setEnabled(parameters.overridePreset);
    exposure->setEnabled(parameters.overridePreset);

    // Unchecking only disables the two boxes; their values stay stored and come back when it is
    // checked again.
    connect(override, &QCheckBox::toggled, this, [&parameters, threshold, exposure](bool on) {
        parameters.overridePreset = on;
        threshold->setEnabled(on);
        exposure->setEnabled(on);
    });
    connect(threshold, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [&parameters](int value) { parameters.intensityThresholdOverride = value; });
    connect(exposure, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [&parameters](double value) { parameters.exposureOverride = float(value); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

ParametersDialog::~ParametersDialog() = default;

}  // namespace Scan
