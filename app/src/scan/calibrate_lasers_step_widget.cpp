/*
 * Calibrates both lasers in one step: it frees the camera, has a picture captured without laser
 * light, then runs the left flow and after it the right one. internalStart creates the folder of
 * the run and sets the path that the stages share, and the button starts the chain. Each stage is
 * started by the success signal of the one before, and a failure in any of them fails the step.
 * onStop keeps or deletes the pictures, depending on the setting.
 */
#include "scan/calibrate_lasers_step_widget.h"

#include "scan/calibrate_laser_flow.h"
#include "scan/camera_release.h"
#include "scan/context.h"
#include "scan/settings.h"
#include "scan/velmarine_selection.h"

#include <widgets/bulleted_label_list.h>

#include <brindlex-ui/methods/finished_or_failed_methods.h>

#include <brindlex/log.h>

#include <viewkit/movie_widget.h>
#include <viewkit/transfer_directory.h>

#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>
#include <string>

namespace Scan {

namespace {

// Indexes into the page stack, in the order in which the constructor adds the pages.
enum Page { Instructions = 0, Waiting = 1 };

const char kImage[] = ":/velmarine/calibrate_lasers.png";

}  // namespace

class CalibrateLasersStepWidget::Private : public QObject {
public:
    Private(Context& context, CalibrateLasersStepWidget& owner)
        : context(context),
          owner(owner),
          release(context.velmarineSelection().camera()),
          leftFlow(brindlex::velmarine::LEFT_LASER, context),
          rightFlow(brindlex::velmarine::RIGHT_LASER, context),
          contents(new QVBoxLayout),
          pages(new QStackedWidget) {
        pages->addWidget(new BulletedLabelList(
            {QStringLiteral(
                 "Remove the calibration tool from the turntable and slide out the front panel."),
             QStringLiteral("Orient the calibration tool with C pointing upwards."),
             QStringLiteral("Center the calibration tool on the turntable as shown.")}));
        auto* waiting = new QWidget;
        auto* waitingLayout = new QVBoxLayout(waiting);
        waitingLayout->setContentsMargins(0, 0, 0, 0);
        waitingLayout->addWidget(
            new QLabel(QStringLiteral("Please wait while we calibrate your lasers...")));
        waitingLayout->addWidget(
            new Vantrell::MovieWidget(QStringLiteral(":/velmarine/spinner.gif")));
        waitingLayout->addStretch();
        pages->addWidget(waiting);
        contents->addWidget(pages);
        contents->addStretch();

        // These connections are the sequence itself. The right flow starts on the left flow's
        // finished(), so within a run the two do not overlap and can both use the one camera.
        connect(&release, &CameraRelease::released, this, &Private::invokeCaptureImage);
        using Capture = brindlex::methods::qt::CaptureImageAutoExposure;
        connect(&capture, &Capture::finished, this, &Private::calibrateLeftLaser);
        connect(&capture, &Capture::failed, this, &Private::fail);
        connect(&leftFlow, &CalibrateLaserFlow::finished, this, &Private::calibrateRightLaser);
        connect(&leftFlow, &CalibrateLaserFlow::failed, this, &Private::fail);
        // The right laser is the last stage, so its success finishes the step, provided the step
        // is still running.
        connect(&rightFlow, &CalibrateLaserFlow::finished, this, [this] {
            if (this->owner.isRunning()) this->owner.finish();
        });
        connect(&rightFlow, &CalibrateLaserFlow::failed, this, &Private::fail);
    }

    // The stages below act only for a running step: an answer that comes
    // after the step ended belongs to nobody.
    void invokeCaptureImage() {
        if (!owner.isRunning()) return;
        try {
            // The path was set by internalStart, and both flows later calibrate against this same
            // picture.
            capture.invoke(context.jsonRpc(), context.velmarineSelection().machineName(),
                           brindlex::OutputPath(noLasersImagePath));
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            owner.fail();
        }
    }

    void calibrateLeftLaser() { calibrateWith(leftFlow); }
    void calibrateRightLaser() { calibrateWith(rightFlow); }

    // Both lasers share the picture without laser light, while each flow adds its own laser
    // picture to the folder. The flow reports its later errors through failed(); the catch covers
    // what is thrown while it is being started.
    void calibrateWith(CalibrateLaserFlow& flow) {
        if (!owner.isRunning()) return;
        try {
            flow.calibrate(noLasersImagePath, folder.dir());
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            owner.fail();
        }
    }

    void fail() { owner.fail(); }

    Context& context;
    CalibrateLasersStepWidget& owner;
    // One object serves all runs: internalStart has it create a directory, and onStop detaches or
    // deletes that directory.
    Vantrell::TransferDirectory folder;
    std::string noLasersImagePath;
    CameraRelease release;
    brindlex::methods::qt::CaptureImageAutoExposure capture;
    CalibrateLaserFlow leftFlow;
    CalibrateLaserFlow rightFlow;
    QVBoxLayout* contents;
    QStackedWidget* pages;
};

CalibrateLasersStepWidget::CalibrateLasersStepWidget(Context& context)
    : StepWidget(QStringLiteral("Calibrate your Lasers"), context),
      d(std::make_unique<Private>(context, *this)) {
    setButtonText(QStringLiteral("CONTINUE"));
    setContents(d->contents);
}

CalibrateLasersStepWidget::~CalibrateLasersStepWidget() = default;

void CalibrateLasersStepWidget::internalStart() {
    emit context().showInstructionalImage(QPixmap(QString::fromLatin1(kImage)));
    try {
        d->folder.createDir();
    } catch (const std::exception& e) {
        // Without a folder for its pictures the step cannot calibrate.
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        // Returns before the path is set and the button is shown, so the chain cannot be started
        // without a folder.
        fail();
        return;
    }
    const QDir folder = d->folder.dir();
    // The setting affects just the log line here. onStop reads it again to keep or delete the
    // pictures, so a change during the step still counts.
    if (context().settings().archiveLaserCalibration.value()) {
        BRINDLEX_LOG_INFO << "Laser images will be archived to "
                          << folder.absolutePath().toStdString() << std::endl;
    }
    // Set before the button is shown, because the capture and both flows depend on it.
    d->noLasersImagePath =
        folder.absoluteFilePath(QStringLiteral("no_lasers.png")).toUtf8().toStdString();
    // An earlier run leaves the button hidden and the waiting page on show, so both are put back.
    setButtonVisible(true);
    d->pages->setCurrentIndex(Instructions);
}

void CalibrateLasersStepWidget::buttonClicked() {
    // Hidden at once, so a second click cannot start the chain twice.
    setButtonVisible(false);
    d->release.release();
    d->pages->setCurrentIndex(Waiting);
}

void CalibrateLasersStepWidget::onStop() {
    // Without a valid folder there is nothing to keep or delete, as when internalStart could not
    // create one.
    if (!d->folder.valid()) return;
    if (context().settings().archiveLaserCalibration.value()) {
        // Detaching lets go of the folder without deleting it, so the archived pictures stay on
        // disk.
        d->folder.detach();
    } else {
        d->folder.deleteDir();
    }
}

}  // namespace Scan
