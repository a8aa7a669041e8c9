/*
 * Shows the values of a slicing preset in three tabs, lets the user edit them and reports whether
 * they still match the preset. Values go in through setPreset or setConfiguration and
 * populateWidgetsFromConfig, and come back out through slicerConfiguration. The materials in the
 * two extruders replace some of the values on the way in. emitOverridednessChanged works out the
 * same replacements again for its comparison, so a material rule has to be changed in both places.
 * The loading flag keeps changes made during a load from being reported one by one.
 */
#include "brindlex-ui/profile/built_in_profile_widget.h"

#include "brindlex-ui/util/style_utils.h"
#include "brindlex-ui/widgets/double_spin_box.h"
#include "brindlex-ui/widgets/spin_box.h"
#include "util/ui_log.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace brindlex {

namespace {

// Fixed values for some materials, whatever the preset says.
const unsigned kDissolvableTemperature = 250;
// These four replace the preset's values for PCL. The temperature applies to whichever extruder
// holds it; infill, shells and speed apply only when it is in the right one.
const unsigned kFlexibleTemperature = 100;
const unsigned kFlexibleShells = 3;
const int kFlexibleInfillPercent = 10;
const unsigned kFlexibleSpeed = 45;
const int kPlatformTemperature = 110;
const int kFlexibleMaximumTemperature = 250;
const int kMaximumTemperature = 280;

// Relies on the known materials lying without gaps between ABS and PCL in the enumeration.
bool isKnown(Vantrell::Material material) {
    return material >= Vantrell::materialABS && material <= Vantrell::materialPCL;
}

// The extruder temperature a material asks for; ABS and PLA take the preset's.
unsigned temperatureFor(Vantrell::Material material, unsigned presetTemperature) {
    switch (material) {
        case Vantrell::materialHIPS:
            return kDissolvableTemperature;
        case Vantrell::materialPCL:
            return kFlexibleTemperature;
        // An unknown material ends up here too, which lets the overrides test compare it with the
        // preset's own temperature.
        default:
            return presetTemperature;
    }
}

bool needsHeatedPlatform(Vantrell::Material material) {
    return material == Vantrell::materialABS || material == Vantrell::materialHIPS;
}

SpinBox* makeSpinBox(const char* name, int minimum, int maximum, const QString& suffix,
                     QWidget* parent) {
    auto* box = new SpinBox(parent);
    // Set before any label is made, because makeLabel derives the label's name from it.
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setSingleStep(1);
    box->setSuffix(suffix);
    return box;
}

// The buddy makes the label's & shortcut move the focus to the input box. A box named "infill"
// gets a label named "infillLabel".
QLabel* makeLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setObjectName(buddy->objectName() + "Label");
    return label;
}

}  // namespace

class BuiltInProfileWidget::Private {
public:
    // The last valid preset chosen; it is the baseline of the overrides test and is loaded again
    // when a material changes.
    SlicerConfiguration::Preset preset = SlicerConfiguration::MEDIUM_QUALITY;
    // The right material decides over infill, shells and speed as well as its own temperature; the
    // left one affects only its temperature and the heat rule.
    Vantrell::Material right = Vantrell::materialPLA;
    Vantrell::Material left = Vantrell::materialPLA;
    // What setHasHeatedPlatform was last told; it shows or hides the plate's widgets only when
    // this changes.
    bool hasHeatedPlatform = false;
    // Set while values are loaded, so that one report follows the load.
    bool loading = false;

    // The widgets belong to their Qt parents, so these pointers must not be deleted here.
    QTabWidget* tabs = nullptr;
    SpinBox* infill = nullptr;
    SpinBox* shells = nullptr;
    DoubleSpinBox* layerHeight = nullptr;
    SpinBox* leftTemperature = nullptr;
    SpinBox* rightTemperature = nullptr;
    QCheckBox* heatPlatform = nullptr;
    SpinBox* platformTemperature = nullptr;
    SpinBox* extrudingSpeed = nullptr;
    SpinBox* travelingSpeed = nullptr;
    QLabel* leftTemperatureLabel = nullptr;
    QLabel* rightTemperatureLabel = nullptr;
    QLabel* platformTemperatureLabel = nullptr;
    QPushButton* useDefaults = nullptr;
    QPushButton* createProfile = nullptr;

    // The heat rule: heat the plate when either extruder holds a material
    // that needs it.
    bool heatRule() const { return needsHeatedPlatform(right) || needsHeatedPlatform(left); }

    static void fitRange(SpinBox* box, Vantrell::Material material) {
        if (material > Vantrell::materialUnknown) return;
        // Of the materials that get this far, PCL limits the box to 250 and the others to 280. Qt
        // lowers a higher current value to the new maximum, and that emits valueChanged.
        box->setRange(0, material == Vantrell::materialPCL ? kFlexibleMaximumTemperature
                                                           : kMaximumTemperature);
    }
};

BuiltInProfileWidget::BuiltInProfileWidget(QWidget* parent) : QWidget(parent), d(new Private) {
    const QString degrees = " " + celsiusSuffix();
    d->tabs = new QTabWidget(this);
    d->tabs->setObjectName("tabs");
    d->infill = makeSpinBox("infill", 0, 100, "%", this);
    d->shells = makeSpinBox("shells", 1, 100, QString(), this);
    d->layerHeight = new DoubleSpinBox(this);
    d->layerHeight->setObjectName("layerHeight");
    d->layerHeight->setDecimals(2);
    d->layerHeight->setRange(0.01, 0.4);
    d->layerHeight->setSingleStep(0.05);
    d->layerHeight->setSuffix(" mm");
    d->leftTemperature = makeSpinBox("leftTemperature", 0, kMaximumTemperature, degrees, this);
    d->rightTemperature = makeSpinBox("rightTemperature", 0, kMaximumTemperature, degrees, this);
    d->heatPlatform = new QCheckBox(tr("Heat the Build Plate"), this);
    d->heatPlatform->setObjectName("heatPlatform");
    d->platformTemperature = makeSpinBox("platformTemperature", 0, 200, degrees, this);
    d->extrudingSpeed = makeSpinBox("extrudingSpeed", 10, 200, " mm/s", this);
    d->travelingSpeed = makeSpinBox("travelingSpeed", 10, 200, " mm/s", this);

    // Needs the input boxes above but none of the labels. The signals are connected further down,
    // so this first load cannot reach heatPlatformToggled, which uses a label that does not exist
    // yet.
    setPreset(SlicerConfiguration::MEDIUM_QUALITY);

    auto* quality = new QWidget(d->tabs);
    auto* qualityForm = new QFormLayout(quality);
    // The boxes were created as children of this widget; adding them to the page's form makes the
    // page their parent.
    qualityForm->addRow(makeLabel(tr("I&nfill:"), d->infill, quality), d->infill);
    qualityForm->addRow(makeLabel(tr("N&umber of Shells:"), d->shells, quality), d->shells);
    qualityForm->addRow(makeLabel(tr("La&yer Height:"), d->layerHeight, quality), d->layerHeight);

    auto* temperature = new QWidget(d->tabs);
    auto* temperatureForm = new QFormLayout(temperature);
    d->leftTemperatureLabel = makeLabel(tr("Left Extruder:"), d->leftTemperature, temperature);
    d->rightTemperatureLabel = makeLabel(tr("Right Extr&uder:"), d->rightTemperature, temperature);
    d->platformTemperatureLabel =
        makeLabel(tr("Build Plate:"), d->platformTemperature, temperature);
    temperatureForm->addRow(d->leftTemperatureLabel, d->leftTemperature);
    temperatureForm->addRow(d->rightTemperatureLabel, d->rightTemperature);
    temperatureForm->addRow(d->heatPlatform);
    temperatureForm->addRow(d->platformTemperatureLabel, d->platformTemperature);

    auto* speed = new QWidget(d->tabs);
    auto* speedForm = new QFormLayout(speed);
    speedForm->addRow(makeLabel(tr("Speed while Extr&uding:"), d->extrudingSpeed, speed),
                      d->extrudingSpeed);
    speedForm->addRow(makeLabel(tr("Speed while Travelin&g:"), d->travelingSpeed, speed),
                      d->travelingSpeed);

    d->tabs->addTab(quality, tr("&Quality"));
    d->tabs->addTab(temperature, tr("&Temperature"));
    d->tabs->addTab(speed, tr("S&peed"));
    d->tabs->setUsesScrollButtons(false);
    d->tabs->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    d->useDefaults = new QPushButton(tr("Use &Defaults"), this);
    d->useDefaults->setObjectName("useDefaults");
    d->createProfile = new QPushButton(tr("&Create Profile..."), this);
    d->createProfile->setObjectName("createProfile");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(d->useDefaults, 0, Qt::AlignLeft);
    buttons->addWidget(d->createProfile, 0, Qt::AlignLeft);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->tabs);
    layout->addLayout(buttons);

    d->heatPlatform->setChecked(true);

    // Each of these boxes calls the overrides test directly. The heat check box goes through
    // heatPlatformToggled instead, which first updates the enabled state.
    for (SpinBox* box : {d->infill, d->shells, d->leftTemperature, d->rightTemperature,
                         d->platformTemperature, d->extrudingSpeed, d->travelingSpeed}) {
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &BuiltInProfileWidget::emitOverridednessChanged);
    }
    connect(d->layerHeight, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &BuiltInProfileWidget::emitOverridednessChanged);
    connect(d->heatPlatform, &QCheckBox::toggled, this, &BuiltInProfileWidget::heatPlatformToggled);
    connect(d->useDefaults, &QPushButton::clicked, this, &BuiltInProfileWidget::resetToDefaults);
    connect(d->createProfile, &QPushButton::clicked, this,
            &BuiltInProfileWidget::createProfileClicked);

    d->useDefaults->setToolTip(tr("Revert to the defaults for this profile"));
    d->createProfile->setToolTip(tr("Create a new custom slicer profile"));
    d->infill->setToolTip(tr("Fill interior regions of the model with this percentage of plastic"));
    d->layerHeight->setToolTip(
        tr("The height of each layer of plastic (lower values take longer to build but will "
           "produce smoother result)"));
    d->shells->setToolTip(
        tr("Thickness of model walls (higher numbers take longer to build but produce sturdier "
           "result)"));
    d->rightTemperature->setToolTip(tr("Temperature of the right extruder in degrees celcius"));
    d->leftTemperature->setToolTip(tr("Temperature of the left extruder in degrees celcius"));
    d->heatPlatform->setToolTip(tr("Set whether to heat the build plate to the temperature below"));
    d->platformTemperature->setToolTip(
        tr("Temperature of the heated build plate (if present) in degrees celcius"));
    d->extrudingSpeed->setToolTip(tr("Top speed for toolhead movement while extruding"));
    d->travelingSpeed->setToolTip(tr("Top speed for toolhead movement while not extruding"));

    // The flag starts as false, so a single call with false would see no change and hide nothing.
    // The call with true creates the change that lets the second one hide the plate's widgets.
    setHasHeatedPlatform(true);
    setHasHeatedPlatform(false);
}

BuiltInProfileWidget::~BuiltInProfileWidget() = default;

// An invalid preset is only logged: the widgets and the current preset stay as they were and no
// signal is emitted.
void BuiltInProfileWidget::setPreset(SlicerConfiguration::Preset preset) {
    if (preset < SlicerConfiguration::LOW_QUALITY || preset > SlicerConfiguration::HIGH_QUALITY) {
        BRINDLEX_UI_LOG(LogError, "Invalid slicer configuration type");
        return;
    }
    // defaultConfiguration hands over an object the caller has to delete, hence the unique_ptr
    // here and in the other callers.
    std::unique_ptr<SlicerConfiguration> configuration(
        SlicerConfiguration::defaultConfiguration(preset));
    configuration->setHeatPlatform(d->heatRule());
    d->preset = preset;
    populateWidgetsFromConfig(*configuration);
    // The load itself reported nothing, so this is the one report for all the boxes it changed.
    emitOverridednessChanged();
}

// Leaves the current preset alone, so the loaded values are judged against the preset chosen last.
// The plate's switch and temperature are not taken from the configuration but from the heat rule
// and the fixed plate temperature.
void BuiltInProfileWidget::setConfiguration(const SlicerConfiguration& configuration) {
    populateWidgetsFromConfig(configuration);
    emitOverridednessChanged();
}

void BuiltInProfileWidget::populateWidgetsFromConfig(const SlicerConfiguration& configuration) {
    // The old value is put back at the end instead of false, so a load inside another load does
    // not switch reporting on too early.
    const bool wasLoading = d->loading;
    d->loading = true;
    const auto right = d->right;
    // With an unknown right material this whole block is skipped, and layer height, infill,
    // shells, speeds and plate temperature keep what they showed. The left temperature is handled
    // separately below.
    if (isKnown(right)) {
        const bool flexible = right == Vantrell::materialPCL;
        // Adding 0.5 before rounding down protects against binary fractions: 0.29 * 100 comes out
        // slightly below 29, and a plain cast would show 28 instead of 29.
        d->infill->setValue(flexible
                                ? kFlexibleInfillPercent
                                : static_cast<int>(std::floor(configuration.infill() * 100 + 0.5)));
        d->layerHeight->setValue(configuration.layerHeight());
        d->shells->setValue(static_cast<int>(flexible ? kFlexibleShells : configuration.shells()));
        d->rightTemperature->setValue(
            static_cast<int>(temperatureFor(right, configuration.extruderTemperature())));
        // The plate always starts at the temperature the overrides test
        // expects, heated or not.
        d->platformTemperature->setValue(kPlatformTemperature);
        d->extrudingSpeed->setValue(
            static_cast<int>(flexible ? kFlexibleSpeed : configuration.printSpeed()));
        d->travelingSpeed->setValue(static_cast<int>(configuration.travelSpeed()));
    } else {
        BRINDLEX_UI_LOG(LogError, "Unknown material");
    }

    if (isKnown(d->left)) {
        d->leftTemperature->setValue(
            static_cast<int>(temperatureFor(d->left, configuration.leftExtruderTemperature())));
    } else {
        BRINDLEX_UI_LOG(LogError, "Unknown material");
    }
    // The same rule over both materials as the overrides test, so that a
    // freshly loaded preset never counts as edited.
    d->heatPlatform->setChecked(d->heatRule());
    d->loading = wasLoading;
}

// Starts from a copy of the preset, so that settings without a widget keep the preset's values.
// The casts to unsigned lose nothing, since no box allows a value below 0.
SlicerConfiguration BuiltInProfileWidget::slicerConfiguration() const {
    std::unique_ptr<SlicerConfiguration> preset(
        SlicerConfiguration::defaultConfiguration(d->preset));
    SlicerConfiguration configuration(*preset);
    // The box holds a percentage and the configuration a fraction: 15 becomes 0.15.
    configuration.setInfill(d->infill->value() / 100.0);
    configuration.setLayerHeight(d->layerHeight->value());
    configuration.setShells(static_cast<unsigned>(d->shells->value()));
    configuration.setExtruderTemperature(static_cast<unsigned>(d->rightTemperature->value()));
    configuration.setLeftExtruderTemperature(static_cast<unsigned>(d->leftTemperature->value()));
    configuration.setHeatPlatform(d->heatPlatform->isChecked());
    configuration.setPlatformTemperature(static_cast<unsigned>(d->platformTemperature->value()));
    configuration.setPrintSpeed(static_cast<unsigned>(d->extrudingSpeed->value()));
    configuration.setTravelSpeed(static_cast<unsigned>(d->travelingSpeed->value()));
    return configuration;
}

SlicerConfiguration::Preset BuiltInProfileWidget::currentPreset() const { return d->preset; }

// The material is stored first because setPreset reads it for the temperatures and the heat rule.
// Loading the preset again discards the user's edits in the boxes. Without adjustRange the
// temperature box keeps its old limits.
void BuiltInProfileWidget::setRightMaterial(Vantrell::Material material, bool adjustRange) {
    d->right = material;
    if (adjustRange) Private::fitRange(d->rightTemperature, material);
    setPreset(d->preset);
}

void BuiltInProfileWidget::setLeftMaterial(Vantrell::Material material, bool adjustRange) {
    d->left = material;
    if (adjustRange) Private::fitRange(d->leftTemperature, material);
    setPreset(d->preset);
}

void BuiltInProfileWidget::resetToDefaults() {
    // The ranges come before the load, since a box would cut a default that lies outside its old
    // limits. This also catches up on materials that were set without adjusting the range.
    Private::fitRange(d->rightTemperature, d->right);
    Private::fitRange(d->leftTemperature, d->left);
    setPreset(d->preset);
}

// Unchecking only disables the temperature box; its value stays and still takes part in the
// overrides test.
void BuiltInProfileWidget::heatPlatformToggled(bool checked) {
    d->platformTemperature->setEnabled(checked);
    d->platformTemperatureLabel->setEnabled(checked);
    emitOverridednessChanged();
}

// Call this when the printer gains or loses a heated plate. Losing it clears the check box and
// hides the row; gaining it sets the box by the heat rule. Repeating the same value leaves the
// check and the visibility alone.
void BuiltInProfileWidget::setHasHeatedPlatform(bool available) {
    if (d->hasHeatedPlatform && !available) {
        d->heatPlatform->setChecked(false);
        d->heatPlatform->hide();
        d->platformTemperatureLabel->hide();
        d->platformTemperature->hide();
    } else if (!d->hasHeatedPlatform && available) {
        d->heatPlatform->setChecked(d->heatRule());
        d->heatPlatform->show();
        d->platformTemperatureLabel->show();
        d->platformTemperature->show();
    }
    d->hasHeatedPlatform = available;
    d->heatPlatform->setEnabled(available);
    // toggled is emitted only when the check really changes, so the enabled state is set here for
    // the case where it did not.
    const bool heating = d->heatPlatform->isChecked();
    d->platformTemperatureLabel->setEnabled(heating);
    d->platformTemperature->setEnabled(heating);
}

// The hidden left temperature keeps its value: slicerConfiguration still returns it and the
// overrides test still compares it.
void BuiltInProfileWidget::setDualExtruder(bool dual) {
    d->leftTemperatureLabel->setVisible(dual);
    d->leftTemperature->setVisible(dual);
    d->rightTemperatureLabel->setText(dual ? tr("Right Extruder:") : tr("Extruder:"));
}

void BuiltInProfileWidget::emitOverridednessChanged() {
    // Setting a box emits its signal at once, so without this test a load would report a mix of
    // old and new values.
    if (d->loading) return;
    std::unique_ptr<SlicerConfiguration> expected(
        SlicerConfiguration::defaultConfiguration(d->preset));
    // The unknown material is compared with the preset's own values.
    for (const Vantrell::Material material : {d->right, d->left}) {
        if (!isKnown(material)) BRINDLEX_UI_LOG(LogError, "Unknown material");
    }
    // With HIPS on the left and PLA on the right, the left temperature expected is 250, the right
    // one stays the preset's, and the heat rule below expects the plate to be on.
    expected->setExtruderTemperature(temperatureFor(d->right, expected->extruderTemperature()));
    expected->setLeftExtruderTemperature(
        temperatureFor(d->left, expected->leftExtruderTemperature()));
    if (d->right == Vantrell::materialPCL) {
        // Same division as in slicerConfiguration, so an unedited 10 % gives exactly the same
        // double and passes the exact comparison below.
        expected->setInfill(kFlexibleInfillPercent / 100.0);
        expected->setShells(kFlexibleShells);
        expected->setPrintSpeed(kFlexibleSpeed);
    }
    expected->setHeatPlatform(d->heatRule());

    const SlicerConfiguration shown = slicerConfiguration();
    // One differing value is enough. Values are compared, not edits, so typing the expected number
    // back in clears the override.
    const bool hasOverrides =
        shown.infill() != expected->infill() || shown.layerHeight() != expected->layerHeight() ||
        shown.shells() != expected->shells() ||
        shown.extruderTemperature() != expected->extruderTemperature() ||
        shown.leftExtruderTemperature() != expected->leftExtruderTemperature() ||
        shown.heatPlatform() != expected->heatPlatform() ||
        shown.platformTemperature() != expected->platformTemperature() ||
        shown.printSpeed() != expected->printSpeed() ||
        shown.travelSpeed() != expected->travelSpeed();
    // Emitted after each check that gets this far, even when the answer is the same as last time.
    emit overridednessChanged(d->preset, hasOverrides);
}

}  // namespace brindlex
