#pragma once

#include <QWidget>

namespace Scan {

class Preset;
class PresetButton;

// A preset's button with its description under it, as wide as the button.
class PresetWidget : public QWidget {
    Q_OBJECT
public:
    explicit PresetWidget(const Preset& preset, QWidget* parent = nullptr);
    ~PresetWidget() override;

    PresetButton* button() const { return button_; }

private:
    PresetButton* button_;
};

}  // namespace Scan
