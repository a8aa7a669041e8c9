#pragma once

#include "scan/step_widget.h"

#include <brindlex/velmarine/ids.h>

#include <memory>

namespace Scan {

class Context;

// "Crop Scan": two crop handles over the finished scan in the 3D view. The
// user previews the cut as often as wanted, undoes it, and applies it with
// "DONE CROPPING": the scan's point cloud is cropped to the cylinder between
// the two heights and the cut copy of the scan mesh becomes the scan list's
// current pair, so that later scans are cropped the same way and the crop
// can be undone once.
//
// Every service mesh and point cloud the step makes and then lets go of (an
// earlier preview, the discarded reconstruction, what a failure leaves) is
// destroyed in the service; what the scan list holds never is.
//
// The step refuses to be canceled; it ends through its button, a failure or
// a forced cancel.
class InteractiveCutStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit InteractiveCutStepWidget(Context& context);
    ~InteractiveCutStepWidget() override;

protected:
    void internalStart() override;
    void buttonClicked() override;
    CancelResult canCancel() override;
    void onStop() override;

private slots:
    void invokePointCloudCreate();
    void pointCloudCreated(const brindlex::velmarine::PointCloudID& cloud);
    void invokePointCloudCopy();
    void invokePointCloudCrop();
    void invokeMeshReconstructPointCloud();
    void invokeMeshCreate();
    void meshCreateFinished(const brindlex::velmarine::MeshID& mesh);
    void previewCrop();
    void undoCrop();
    void cutFinished(const brindlex::velmarine::MeshID& mesh);
    void finishCrop();
    void saveAndShowMesh();
    void saveAndShowFinished();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
