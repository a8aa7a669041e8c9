#pragma once

#include "scan/styled_dialog.h"

class FirmwarePackage;

namespace Scan {

// Offers the newer firmware package: exec() gives 1 for "Update Now" and 0
// for "Update Later".
class NewerFirmwareAvailableDialog : public StyledDialog {
    Q_OBJECT
public:
    NewerFirmwareAvailableDialog(const FirmwarePackage& package, QWidget* parent);
    ~NewerFirmwareAvailableDialog() override;
};

}  // namespace Scan
