#pragma once

#include "scan/styled_dialog.h"

#include <memory>

namespace Scan {

class Context;

// What is new in this version of the scanner program, with a link to the
// printing program's download page; "OK" closes it.
class FirstRunDialog : public StyledDialog {
    Q_OBJECT
public:
    FirstRunDialog(Context& context, QWidget* parent);
    ~FirstRunDialog() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

// The maker's download page of the printing program.
QString loomsteadDownloadPage();

}  // namespace Scan
