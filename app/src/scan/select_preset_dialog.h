#pragma once

#include "scan/styled_dialog.h"

#include <memory>

namespace Scan {

class Preset;

// "Select a Preset": one button per preset in list order, the current one
// checked (the first when none matches); "DONE" accepts.
class SelectPresetDialog : public StyledDialog {
    Q_OBJECT
public:
    SelectPresetDialog(const Preset& current, QWidget* parent);
    ~SelectPresetDialog() override;

    // The preset of the checked button; the first preset (with the error
    // logged) when none is checked.
    Preset selectedPreset() const;

public slots:
    // The examples page is not offered: only logs.
    void showMoreExamples();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
