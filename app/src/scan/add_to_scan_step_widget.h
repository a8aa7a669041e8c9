#pragma once

#include "scan/step_widget.h"

#include <memory>

namespace Scan {

class Context;

// "Add Anvora": prepares an additional scan of the object. It shows the raw
// points of the merged result so that the user sees what is missing and
// explains how to place the object again; "START ANVORA" goes on to the
// scan, "<< Back to My Scan" back to the merged mesh.
class AddToScanStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit AddToScanStepWidget(Context& context);
    ~AddToScanStepWidget() override;

protected:
    void internalStart() override;
    void onCancel() override;

private slots:
    void showInfoDialog();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
