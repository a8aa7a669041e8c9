#pragma once

#include <brindlex/slicer_configuration.h>
#include <viewkit/material.h>

#include <QWidget>

#include <memory>

namespace brindlex {

// The make dialog's page for a quality preset (Low, Standard, High): infill,
// shells and layer height, the extruder and build-plate temperatures and the
// speeds, started from the preset's configuration and adjusted to the
// materials in the extruders. It reports whether the user moved any value
// away from the preset's default, so that an edited preset can be marked.
//
// Child widgets carry object names for the dialog and its tests: "infill",
// "shells", "layerHeight", "leftTemperature", "rightTemperature",
// "heatPlatform", "platformTemperature", "extrudingSpeed", "travelingSpeed",
// "useDefaults", "createProfile", the labels "leftTemperatureLabel",
// "rightTemperatureLabel", "platformTemperatureLabel" and the tab widget
// "tabs".
class BuiltInProfileWidget : public QWidget {
    Q_OBJECT
public:
    explicit BuiltInProfileWidget(QWidget* parent = nullptr);
    ~BuiltInProfileWidget() override;

    // Loads the preset's defaults for the current materials; a value outside
    // the three presets is logged and changes nothing.
    void setPreset(SlicerConfiguration::Preset preset);
    // The same as setPreset.
    void setSlicerConfiguration(SlicerConfiguration::Preset preset) { setPreset(preset); }
    // Loads the values of a saved configuration, then reports overrides.
    void setConfiguration(const SlicerConfiguration& configuration);
    // The loading step of the two above.
    void populateWidgetsFromConfig(const SlicerConfiguration& configuration);
    // The preset's configuration with the values as edited.
    SlicerConfiguration slicerConfiguration() const;
    SlicerConfiguration::Preset currentPreset() const;

    // Store the material and load the preset's defaults for it, dropping the
    // user's edits; adjustRange also fits the extruder's temperature range to
    // the material.
    void setRightMaterial(Vantrell::Material material, bool adjustRange);
    void setLeftMaterial(Vantrell::Material material, bool adjustRange);
    // Shows the build-plate controls only for printers with a heated plate.
    void setHasHeatedPlatform(bool available);
    // Shows the left extruder's temperature only for dual-extruder printers.
    void setDualExtruder(bool dual);

public slots:
    void resetToDefaults();
    void heatPlatformToggled(bool checked);
    void emitOverridednessChanged();

signals:
    void createProfileClicked();
    void overridednessChanged(brindlex::SlicerConfiguration::Preset type, bool hasOverrides);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
