/*
 * Shows the picture of its own copy of a preset on a fixed-size checkable button.
 */
#include "scan/preset_button.h"

#include "scan/theme.h"

namespace Scan {

PresetButton::PresetButton(const Preset& preset, QWidget* parent)
    : QPushButton(parent), preset_(preset) {
    setCheckable(true);
    setObjectName(QStringLiteral("presetIconButton"));
    setButtonIcon(this, preset_.image());
    // A 100 by 80 picture gives a 110 by 90 button.
    setFixedSize(preset_.image().size() + QSize(10, 10));
}

PresetButton::~PresetButton() = default;

}  // namespace Scan
