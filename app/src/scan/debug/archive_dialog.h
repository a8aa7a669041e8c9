#pragma once

#include "scan/styled_dialog.h"

#include <memory>

namespace Scan {

class Context;

// One check box per archive setting: whether the scanning and calibration
// steps keep their pictures and point clouds on disk. A toggle is stored at
// once.
class ArchiveDialog : public StyledDialog {
    Q_OBJECT
public:
    ArchiveDialog(Context& context, QWidget* parent);
    ~ArchiveDialog() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
