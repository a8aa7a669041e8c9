/*
 * Takes one camera picture in a chain of signals: the button asks for the camera to be released,
 * the release starts the service's capture, and the finished capture restarts the camera, offers
 * to save the file and shows it. The service writes to a fixed path in a transfer directory, and
 * both the saving and the display read from there. The button is disabled from the click until the
 * capture has finished or failed, which keeps two captures from using that path at once.
 */
#include "scan/debug/capture_step_widget.h"

#include "scan/camera.h"
#include "scan/camera_release.h"
#include "scan/context.h"
#include "scan/replace_file.h"
#include "scan/rotate_camera_image.h"
#include "scan/theme.h"
#include "scan/velmarine_selection.h"

#include <brindlex-ui/core/file_chooser.h>
#include <brindlex-ui/core/message_box.h>
#include <brindlex-ui/methods/finished_or_failed_methods.h>

#include <brindlex/log.h>

#include <viewkit/transfer_directory.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <vector>

namespace Scan {

namespace {

// The picture windows are this high.
constexpr int kPictureHeight = 800;

}  // namespace

// A QObject, so that it can be the receiver of the connections below; they end when it is
// destroyed.
class CaptureStepWidget::Private : public QObject {
public:
    Private(Context& context, CaptureStepWidget& owner)
        : context(context),
          owner(owner),
          release(context.velmarineSelection().camera()),
          contents(new QVBoxLayout),
          rightLaser(new QCheckBox(QStringLiteral("Right Laser"))),
          leftLaser(new QCheckBox(QStringLiteral("Left Laser"))),
          exposure(new QDoubleSpinBox),
          status(new QLabel),
          capture(new QPushButton(QStringLiteral("Capture"))) {
        exposure->setRange(0, 1);
        exposure->setSingleStep(0.1);
        // The arrows move in steps of 0.1, but two decimals allow a value such as 0.25 to be
        // typed.
        exposure->setDecimals(2);
        exposure->setValue(0);
        makeFlatButton(capture);
        auto* group = new QGroupBox;
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->addWidget(rightLaser);
        groupLayout->addWidget(leftLaser);
        groupLayout->addWidget(exposure);
        groupLayout->addWidget(status);
        groupLayout->addWidget(capture, 0, Qt::AlignRight);
        contents->addWidget(group);
        setStatus("idle");

        connect(capture, &QPushButton::clicked, this, &Private::captureClicked);
        connect(&release, &CameraRelease::released, this, &Private::captureImage);
        connect(&captureMethod, &brindlex::methods::qt::CaptureImage::finished, this,
                &Private::saveCameraImageFinished);
        connect(&captureMethod, &brindlex::methods::qt::CaptureImage::failed, this,
                &Private::captureFailed);
    }

    ~Private() override {
        // The picture windows have no parent, so nothing else closes them with this step. One that
        // the user has already closed has a null pointer here, and deleting null does nothing.
        for (const QPointer<QLabel>& window : pictureWindows) delete window.data();
    }

    void setStatus(const char* word) {
        status->setText(QStringLiteral("Status: %1").arg(QString::fromLatin1(word)));
    }

    QString imagePath() const {
        return transfer.absoluteFilePath(QStringLiteral("camera_capture.png"));
    }

    void captureClicked() {
        try {
            setStatus("waiting for camera release");
            // The directory has to exist before the service is told to write into it, so it is
            // made before the camera is even released.
            transfer.createDir();
            // Both ways out of the capture, captureFailed and saveCameraImageFinished, enable the
            // button again.
            capture->setEnabled(false);
            release.release();
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            captureFailed();
        }
    }

    void captureImage() {
        try {
            setStatus("capturing image");
            // The boxes combine as bits: both checked gives the two laser flags together, and
            // neither gives 0, a picture without lasers. They are read only now, after the
            // release, so a change made while waiting still counts.
            const int lasers = (rightLaser->isChecked() ? brindlex::velmarine::RIGHT_LASER : 0) |
                               (leftLaser->isChecked() ? brindlex::velmarine::LEFT_LASER : 0);
            captureMethod.invoke(context.jsonRpc(), context.velmarineSelection().machineName(),
                                 brindlex::Exposure(float(exposure->value())),
                                 brindlex::velmarine::Laser(lasers),
                                 brindlex::OutputPath(imagePath().toUtf8().toStdString()));
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            captureFailed();
        }
    }

    void captureFailed() {
        setStatus("capture failed");
        capture->setEnabled(true);
    }

    void saveCameraImageFinished() {
        try {
            // Comes first because the catch below only reports the failure; a throw from a later
            // step would otherwise leave the button disabled.
            capture->setEnabled(true);
            setStatus("image received, starting camera");
            // Restarted before the file dialog, which blocks this method until the user has
            // answered.
            context.velmarineSelection().camera()->start();
            setStatus("displaying capture");
            const brindlex::FileChooserResult chosen = brindlex::chooseSavePath(
                owner.window(), QStringLiteral("Save Image"), QString(),
                brindlex::FileFilterList({brindlex::FileFilter(
                    QStringLiteral("Portable Network Graphic"), QStringLiteral("png"))}),
                nullptr);
            // Cancelling skips only the saving: the method goes on and still shows the picture.
            if (chosen.canceled) {
                emit owner.canceled();
            } else {
                // The user agreed to replace an existing file: it is replaced
                // whole, or kept as it was when that fails.
                const QString error = replaceFile(imagePath(), chosen.paths.front());
                // An empty text means that the file was replaced. A failure is reported, but does
                // not end the method, since the picture is read from the transfer directory and
                // not from the chosen path.
                if (!error.isEmpty()) {
                    BRINDLEX_LOG_ERROR << "Image copy failed: " << error.toStdString() << std::endl;
                    brindlex::displayCriticalError(QStringLiteral("Image copy failed"), error,
                                                   owner.window());
                }
            }
            showPicture();
            setStatus("idle");
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            emit owner.failed();
        }
    }

    // A window of its own, gone when the user closes it.
    void showPicture() {
        auto* window = new QLabel;
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Rotated before it is scaled, so that kPictureHeight is the height as seen on screen. The
        // width follows from the aspect ratio.
        window->setPixmap(rotateCameraImage(QPixmap(imagePath()))
                              .scaledToHeight(kPictureHeight, Qt::FastTransformation));
        window->show();
        // Drops the entries of windows closed since the last capture, whose pointers have become
        // null; without this the list would grow with every picture.
        pictureWindows.erase(std::remove(pictureWindows.begin(), pictureWindows.end(), nullptr),
                             pictureWindows.end());
        pictureWindows.emplace_back(window);
    }

    Context& context;
    CaptureStepWidget& owner;
    CameraRelease release;
    brindlex::methods::qt::CaptureImage captureMethod;
    Vantrell::TransferDirectory transfer;
    QVBoxLayout* contents;
    QCheckBox* rightLaser;
    QCheckBox* leftLaser;
    QDoubleSpinBox* exposure;
    QLabel* status;
    QPushButton* capture;
    // Weak pointers, because a window deletes itself when the user closes it.
    std::vector<QPointer<QLabel>> pictureWindows;
};

CaptureStepWidget::CaptureStepWidget(Context& context)
    : StepWidget(QStringLiteral("Capture Image"), QStringLiteral("EXIT CAPTURE"), context),
      d(std::make_unique<Private>(context, *this)) {
    setContents(d->contents);
}

CaptureStepWidget::~CaptureStepWidget() = default;

// Starting the step only brings up the camera view; a capture waits for the button.
void CaptureStepWidget::internalStart() { context().showCamera(); }

}  // namespace Scan
