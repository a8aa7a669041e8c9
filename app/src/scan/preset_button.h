#pragma once

#include "scan/preset.h"

#include <QPushButton>

namespace Scan {

// A checkable button showing a preset's example picture
// ("presetIconButton"), 10 pixels larger than the picture each way.
class PresetButton : public QPushButton {
    Q_OBJECT
public:
    explicit PresetButton(const Preset& preset, QWidget* parent = nullptr);
    ~PresetButton() override;

    const Preset& preset() const { return preset_; }

private:
    Preset preset_;
};

}  // namespace Scan
