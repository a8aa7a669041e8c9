/*
 * Lets the user collect pictures and calibrate the camera from the checked ones. CAPTURE frees the
 * camera, the service writes the picture to a numbered file, and the gallery takes it in while the
 * live picture starts again. CALIBRATE sends the paths of the checked pictures. The image counter
 * ties the capture stages together: the file's path is worked out from it both before and after
 * the call, so it moves on only once a picture is saved. Success finishes the step, while a failed
 * call shows a message and lets the user try again.
 */
#include "scan/camera_calibration_step_widget.h"

#include "scan/camera.h"
#include "scan/camera_release.h"
#include "scan/context.h"
#include "scan/gallery_widget.h"
#include "scan/gallery_widget_item.h"
#include "scan/theme.h"
#include "scan/velmarine_selection.h"

#include <brindlex-ui/core/message_box.h>
#include <brindlex-ui/methods/finished_or_failed_methods.h>

#include <brindlex/log.h>

#include <viewkit/transfer_directory.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <string>
#include <vector>

namespace Scan {

namespace {

// Fewer checked pictures than this cannot calibrate the camera.
constexpr int kMinimumImages = 7;

}  // namespace

class CameraCalibrationStepWidget::Private {
public:
    explicit Private(Context& context)
        : context(context),
          release(context.velmarineSelection().camera()),
          contents(new QVBoxLayout),
          instructions(new QLabel(QStringLiteral(
              "Click 'Capture' to take a picture for calibration. Double-click a thumbnail to see "
              "a bigger version. If an image doesn't turn out well, uncheck it and it will be "
              "excluded from calibration. When at least seven images are present, click "
              "'Calibrate' to initiate camera calibration."))),
          gallery(new GalleryWidget(2)),
          buttons(new QHBoxLayout),
          capture(new QPushButton(QStringLiteral("CAPTURE"))),
          calibrate(new QPushButton(QStringLiteral("CALIBRATE"))) {
        setLabelColor(instructions, Qt::white);
        QFont font = instructions->font();
        // Four fifths of the label's usual size, cut to a whole number: 12 points give 9.6 and so
        // become 9.
        font.setPointSize(static_cast<int>(font.pointSize() * 0.8));
        instructions->setFont(font);
        makeFlatButton(capture);
        makeFlatButton(calibrate);
        buttons->addWidget(capture);
        buttons->addWidget(calibrate);
        contents->addWidget(instructions);
        contents->addWidget(gallery);
        contents->addLayout(buttons);
    }

    // The path of the next picture, numbered from 0 within a run: with `images` at 2 it ends in
    // "camera_calibration_2.png". The result stays the same until the counter is raised, which
    // saveCameraImageFinished relies on.
    QString imagePath() const {
        return transfer.absoluteFilePath(QStringLiteral("camera_calibration_%1.png").arg(images));
    }
    // Counts the checked pictures, not all that were taken: eight pictures with two unchecked
    // leave six, which is too few.
    bool enoughChecked() const { return gallery->selectedCount() >= kMinimumImages; }

    Context& context;
    CameraRelease release;
    brindlex::methods::qt::CaptureImageAutoExposure captureImage;
    brindlex::methods::qt::CalibrateCamera calibrateCamera;
    QVBoxLayout* contents;
    QLabel* instructions;
    GalleryWidget* gallery;
    QHBoxLayout* buttons;
    QPushButton* capture;
    QPushButton* calibrate;
    Vantrell::TransferDirectory transfer;
    int images = 0;
};

CameraCalibrationStepWidget::CameraCalibrationStepWidget(Context& context)
    : StepWidget(QStringLiteral("Camera Calibration"), QStringLiteral("CANCEL"), context),
      d(std::make_unique<Private>(context)) {
    setContents(d->contents);
    using Capture = brindlex::methods::qt::CaptureImageAutoExposure;
    using Calibrate = brindlex::methods::qt::CalibrateCamera;
    connect(d->gallery, &GalleryWidget::selectionChanged, this,
            &CameraCalibrationStepWidget::gallerySelectionChanged);
    connect(d->capture, &QPushButton::clicked, this, &CameraCalibrationStepWidget::captureClicked);
    connect(d->calibrate, &QPushButton::clicked, this,
            &CameraCalibrationStepWidget::invokeCalibrateCamera);
    // The capture call waits for this signal, because the service needs the device that the live
    // picture was using.
    connect(&d->release, &CameraRelease::released, this,
            &CameraCalibrationStepWidget::invokeSaveCameraImage);
    connect(&d->captureImage, &Capture::finished, this,
            &CameraCalibrationStepWidget::saveCameraImageFinished);
    connect(&d->captureImage, &Capture::failed, this, &CameraCalibrationStepWidget::captureFailed);
    connect(&d->calibrateCamera, &Calibrate::finished, this, &StepWidget::finish);
    connect(&d->calibrateCamera, &Calibrate::failed, this,
            &CameraCalibrationStepWidget::calibrateFailed);
}

CameraCalibrationStepWidget::~CameraCalibrationStepWidget() = default;

void CameraCalibrationStepWidget::internalStart() {
    try {
        // The captured pictures go into this folder, so a failure here fails the step before the
        // capture button is enabled.
        d->transfer.createDir();
    } catch (const std::exception&) {
        BRINDLEX_LOG_ERROR << "Failed to create temporary output directory" << std::endl;
        fail();
        return;
    }
    // Numbering starts again with the new folder, and the gallery drops the pictures of the run
    // before.
    d->images = 0;
    d->gallery->clear();
    d->capture->setDefault(true);
    d->capture->setFocus();
    d->capture->setEnabled(true);
    // An empty gallery has too few pictures; gallerySelectionChanged enables the button once
    // enough are checked.
    d->calibrate->setEnabled(false);
}

// Works in both directions: checking the seventh picture enables the button, and unchecking it
// again disables it.
void CameraCalibrationStepWidget::gallerySelectionChanged() {
    d->calibrate->setEnabled(d->enoughChecked());
}

void CameraCalibrationStepWidget::captureClicked() {
    // One capture at a time: a second one before the counter moves on would write to the same
    // path.
    d->capture->setEnabled(false);
    d->release.release();
}

void CameraCalibrationStepWidget::invokeSaveCameraImage() {
    try {
        d->captureImage.invoke(context().jsonRpc(), context().velmarineSelection().machineName(),
                               brindlex::OutputPath(d->imagePath().toUtf8().toStdString()));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        captureFailed();
    }
}

void CameraCalibrationStepWidget::saveCameraImageFinished() {
    // Read before the counter is raised; afterwards imagePath() names the next file, which has not
    // been captured yet.
    const QString path = d->imagePath();
    ++d->images;
    // The live picture was given up for the capture, so it is started again before the button
    // comes back.
    context().velmarineSelection().camera()->start();
    d->capture->setEnabled(true);
    d->gallery->addItem(new GalleryWidgetItem(path));
}

void CameraCalibrationStepWidget::invokeCalibrateCamera() {
    // Both buttons go off for the call. calibrateFailed sets them again, while success finishes
    // the step and the next start resets them.
    d->capture->setEnabled(false);
    d->calibrate->setEnabled(false);
    std::vector<std::string> paths;
    for (const QString& path : d->gallery->selectedImages()) {
        paths.push_back(path.toUtf8().toStdString());
    }
    try {
        d->calibrateCamera.invoke(context().jsonRpc(), context().velmarineSelection().machineName(),
                                  paths);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        // A call that could not be sent is handled like a failure reported by the service, so the
        // buttons do not stay disabled.
        calibrateFailed();
    }
}

void CameraCalibrationStepWidget::calibrateFailed() {
    d->capture->setEnabled(true);
    // The checks may have changed while the call was running, so they are counted again instead of
    // just enabling the button.
    d->calibrate->setEnabled(d->enoughChecked());
    brindlex::displayCriticalError(
        QStringLiteral("Camera calibration failed"),
        QStringLiteral("An error during camera calibration. Verify inputs."), nullptr);
}

// Reached both from a failure the service reports and from a call that could not be sent. The
// image counter is left alone, so the next try uses the same file name.
void CameraCalibrationStepWidget::captureFailed() {
    // The user may try again: the picture comes back and so does the button.
    context().velmarineSelection().camera()->start();
    d->capture->setEnabled(true);
    brindlex::displayCriticalError(
        QStringLiteral("Image capture failed"),
        QStringLiteral("An error occurred while capturing an image from the camera."), nullptr);
}

}  // namespace Scan
