#pragma once

#include "scan/styled_dialog.h"

#include <memory>

namespace Scan {

class Context;

// The first-start wizard: the scanner's name and the usage-statistics
// consent, then sign-in to the sharing service (which may be skipped), then
// guidelines for choosing an object. The pages go forward only; "DONE"
// accepts the dialog.
class WelcomeDialog : public StyledDialog {
    Q_OBJECT
public:
    WelcomeDialog(Context& context, QWidget* parent);
    ~WelcomeDialog() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
