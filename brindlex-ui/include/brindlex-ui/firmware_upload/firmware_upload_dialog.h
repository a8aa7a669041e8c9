#pragma once

#include <brindlex/printer.h>

#include <QDialog>

#include <memory>

namespace brindlex {

class BrindlexQt;

namespace ui {

// Replaces the firmware of an attached printer in three pages: choose one of
// the versions the service offers for the printer, let the service download
// it (with a word on the printer's reset button), then let the service upload
// it. A failed upload offers "&Retry", which downloads the same version
// again. Service calls wait for their answer; every failure is shown in the
// current page.
class FirmwareUploadDialog : public QDialog {
    Q_OBJECT
public:
    // The printer may be null: the dialog then offers nothing to upload.
    FirmwareUploadDialog(BrindlexQt& connection, Printer* printer, QWidget* parent = nullptr);
    ~FirmwareUploadDialog() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace ui
}  // namespace brindlex
