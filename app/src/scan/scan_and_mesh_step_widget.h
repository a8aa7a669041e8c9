#pragma once

#include "scan/step_widget.h"

#include <brindlex/scan_point.h>
#include <brindlex/velmarine/ids.h>

#include <memory>

namespace suite {
class TimerSource;
}

namespace Scan {

class Context;

// The step that scans: it frees the camera for the service, runs the scan
// while showing the points as they arrive and the time left, and then has
// the service turn the new point cloud into a mesh: merged with the scans
// before it when there are any, aligned, processed, reconstructed, cut at
// the crop heights and saved, and then shown. It finishes with the new scan
// added to the window's scan list.
//
// A failure of the first scan fails the step; a failure (or a cancel) of an
// additional scan finishes it with the previous result kept.
class ScanAndMeshStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit ScanAndMeshStepWidget(Context& context);
    // The countdown's timer and clock come from `timers`.
    ScanAndMeshStepWidget(Context& context, suite::TimerSource& timers);
    ~ScanAndMeshStepWidget() override;

protected:
    void internalStart() override;
    void buttonClicked() override;
    CancelResult canCancel() override;
    void onStop() override;
    void onCancel() override;

private slots:
    void startScan();
    void scanChanged(const brindlex::ScanPointCloud& points, double fraction);
    void scanFinished(const brindlex::velmarine::PointCloudID& cloud);
    void startReconstruction();
    void invokePointCloudFineAlignment();
    void invokePointCloudProcess();
    void invokeInitialPointCloudFineAlignment();
    void invokeInitialPointCloudProcess();
    void invokePointCloudCrop();
    void invokeMeshCrop(const brindlex::velmarine::MeshID& mesh);
    void invokePointCloudCopy();
    void invokePointCloudLoad();
    void invokePointCloudCoarseAlignment();
    void anvoraFinished();
    void invokeMeshSave();
    void meshSaveFinished();
    void updateTimeRemaining();

private:
    // Where every failing stage goes: the step fails on a first scan and
    // finishes with the previous result kept on an additional one.
    void stageFailure();
    // Runs a stage's body; an exception is logged with the stage's name and
    // goes to stageFailure.
    template <typename Body>
    void runStage(const char* stage, Body body);

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
