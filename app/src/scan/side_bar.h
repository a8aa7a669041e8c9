#pragma once

#include "scan/step_widget.h"

#include <QWidget>

#include <memory>

namespace Scan {

class Context;

// The left column of the scanner window: the logo above the step that runs.
// It owns every step of the program and decides which follows which: a fixed
// graph from each step's end (canceled, failed, finished) to the start of
// the next step or to the router, and the router, moveToStart, which picks
// the first step from the state of the service, the scanner and its
// calibration.
//
// The move slots are of two kinds. An agreeing move asks the running step
// to stop (cancelNoSignal) and starts its target only when the step agreed;
// with no running step it does nothing. A forcing move stops the running
// step without asking (forceCancel) and starts its target in every case.
class SideBar : public QWidget {
    Q_OBJECT
public:
    // Every step, in the order they are made (and destroyed in reverse).
    enum Step {
        ServiceUnavailable,
        Connect,
        AlignLasers,
        FirmwareUpload,
        NewVelmarine,
        PreCalibration,
        CalibrateCamera,
        CalibrateTurntable,
        CalibrateLasers,
        CalibrateLasersFailed,
        WriteEepromCalibration,
        WriteEepromCalibrationFailed,
        CalibrationComplete,
        CameraCalibration,  // the old, image-based camera calibration
        Preset,
        ScanAndMesh,
        ScanFinished,
        ScanFailed,
        Capture,
        InteractiveCut,
        AddToScan,
        ScanComplete,
        StepCount
    };

    SideBar(Context& context, QWidget* parent = nullptr);
    ~SideBar() override;

    StepWidget* step(Step which) const;
    // The step that started last; none before the first start.
    StepWidget* currentStep() const;

public slots:
    // The router: unless the running step refuses to stop, starts the
    // service-unavailable step while the service is not connected, else the
    // connect step while no scanner is, else the preset step for a scanner
    // holding a user calibration, else the new-scanner step.
    void moveToStart();
    // Agreeing moves.
    void moveToScanPresets();
    void moveToNewVelmarine();
    void moveToCalibrateTurntable();
    void moveToCalibrateCamera();
    void moveToCalibrateLasers();
    void moveToAlignLasers();
    void moveToFirmwareUpdate();
    void moveToDebugCameraCalibration();
    void moveToCapture();
    void moveToScanFinished();
    void moveToScanComplete();
    // Forcing moves.
    void moveToAddToScan();
    void moveToInteractiveCut();
    // Agreeing moves of the debug menu.
    void debugMoveToInteractiveCut();
    void debugMoveToWriteEepromCalibration();
    // Shows the step as the current one.
    void stepStarted(Scan::StepWidget* step);

protected:
    // Paints the style sheet's background.
    void paintEvent(QPaintEvent* event) override;

private:
    void agreeingMove(Step target);
    void forcingMove(Step target);

    class Private;
    std::unique_ptr<Private> d;
};

// The width in pixels of the side bar's logo, by which the scan steps size
// their columns.
int sideBarLogoWidth();

}  // namespace Scan
