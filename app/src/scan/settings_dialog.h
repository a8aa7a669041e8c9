#pragma once

#include "scan/styled_dialog.h"

#include <memory>

namespace Scan {

class Context;

// "Velmarine Settings": the scanner's name, the usage-statistics consent,
// the sharing-service account (the signed-in user with "Sign Out", or a
// sign-in link), private sync and the offer to share scans. "SAVE" stores
// the name, the two boxes and the consent; closing the dialog otherwise
// stores none of them. Signing in and out take effect at once.
class SettingsDialog : public StyledDialog {
    Q_OBJECT
public:
    SettingsDialog(Context& context, QWidget* parent);
    ~SettingsDialog() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
