#pragma once

#include "scan/styled_dialog.h"

namespace Scan {

class Context;

// "Cropped Anvora": the warning, before another scan is added, that scans
// are cropped like the first one. "CONTINUE" accepts, "Cancel" rejects;
// "Don't warn me again" is stored in the setting dontShowAnvoraCropWarning.
class AnvoraCropDialog : public StyledDialog {
    Q_OBJECT
public:
    AnvoraCropDialog(Context& context, QWidget* parent);
    ~AnvoraCropDialog() override;
};

}  // namespace Scan
