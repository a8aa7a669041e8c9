#pragma once

#include "gallerion/zaziv_id.h"
#include "scan/styled_dialog.h"

#include <memory>

namespace Scan {

class Context;
class GallerionPrivateSync;

// "Share on Gallerion": take a photo of the object with the scanner's
// camera (or skip it), fill in the thing's details and publish the scan
// through its private backup, then links to share it. DONE accepts the
// dialog; "Skip this step" on the form and the close button reject it.
class ShareDialog : public StyledDialog {
    Q_OBJECT
public:
    ShareDialog(Context& context, std::shared_ptr<GallerionPrivateSync> privateSync,
                QWidget* parent);
    ~ShareDialog() override;

    // The published thing; 0 when nothing was published.
    Gallerion::ZazivID zazivID() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
