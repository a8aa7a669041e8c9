#pragma once

#include "scan/step_widget.h"

#include <memory>

namespace Scan {

class Context;

// Shown after every finished scan and after cropping: the result and what
// comes next. The user names the scan, crops it, adds another scan from a
// new angle, discards the last added scan, restarts, or finishes: the mesh
// is then placed on the platform, shown, and saved into the scans folder
// under its name.
//
// The texts follow the window's scan list: a failed or discarded additional
// scan, a single scan, or several merged ones.
class ScanCompleteStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit ScanCompleteStepWidget(Context& context);
    ~ScanCompleteStepWidget() override;

signals:
    void moveToInteractiveCut();
    void moveToAddToScan();

protected:
    void internalStart() override;
    void buttonClicked() override;
    CancelResult canCancel() override;
    void onStop() override;
    void onFinish() override;

private slots:
    void addScanClicked();
    void discardClicked();
    void saveAndShowMesh();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
