#pragma once

#include "scan/styled_dialog.h"

#include <memory>

class Preferences;
class QNetworkAccessManager;

namespace Scan {

// "Connect to Gallerion": the sign-in form and its "SIGN IN" button (the
// default button). While a sign-in runs the dialog takes no input; success
// accepts it, failure says so and leaves the typed fields for another try.
class GallerionSetupDialog : public StyledDialog {
    Q_OBJECT
public:
    GallerionSetupDialog(QNetworkAccessManager& manager, Preferences& preferences, QWidget* parent);
    ~GallerionSetupDialog() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
