#pragma once

#include "scan/styled_dialog.h"

#include <memory>

namespace Scan {

class Context;

// "Welcome to Vantrell® Anvora™ Technology": three pages of help on merging
// scans ("What is Anvora?", "How to Anvora", "Anvora Tips"), moved through
// with "NEXT", "NEXT" and "DONE". When offered, "Don't show me this again"
// shows on the last page and is stored in the setting dontShowAnvoraMsg.
class AnvoraHelpDialog : public StyledDialog {
    Q_OBJECT
public:
    AnvoraHelpDialog(Context& context, QWidget* parent, bool offerCheckBox);
    ~AnvoraHelpDialog() override;

    // Shows page 0, 1 or 2 with its button.
    void showPage(int page);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
