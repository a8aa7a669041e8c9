#pragma once

#include "scan/styled_dialog.h"

#include <memory>

namespace Scan {

class Context;
class SideBar;

// The troubleshooting dialog: the capture utility, and dropping the user
// calibration stored in the scanner ("Revert to Factory").
class GondolinDialog : public StyledDialog {
    Q_OBJECT
public:
    GondolinDialog(SideBar& sideBar, Context& context, QWidget* parent);
    ~GondolinDialog() override;

private:
    void revertToFactory();

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
