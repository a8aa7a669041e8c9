/*
 * Shows the stored sky box as the current entry and writes a new pick back to the preferences,
 * with the entry indices 0 and 1 standing for the two choices in both directions.
 */
#include "view/skybox_combo_box.h"

#include "core/preferences.h"

SkyboxComboBox::SkyboxComboBox(Preferences* preferences, QWidget* parent)
    : QComboBox(parent), preferences_(preferences) {
    addItem(tr("Default"));
    addItem(tr("Subtle"));
    switch (preferences_->graphics().skyboxSource) {
        case Preferences::Graphics::SkyboxDefault:
            setCurrentIndex(0);
            break;
        case Preferences::Graphics::SkyboxSubtle:
            setCurrentIndex(1);
            break;
        case Preferences::Graphics::SkyboxCustom:
            // Adding the first entry made it current, so the empty choice has to be set
            // explicitly.
            setCurrentIndex(-1);
            break;
    }
    // Connected only after the stored value is shown, so that showing it doesn't write it back.
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SkyboxComboBox::slotCurrentIndexChanged);
}

void SkyboxComboBox::slotCurrentIndexChanged(int index) {
    switch (index) {
        case 0:
            preferences_->setSkyboxSource(Preferences::Graphics::SkyboxDefault);
            break;
        case 1:
            preferences_->setSkyboxSource(Preferences::Graphics::SkyboxSubtle);
            break;
        default:
            break;
    }
}
