/*
 * Taking a photo runs as a chain of signals: the camera's release triggers takePhoto(), which asks
 * the service to write a picture into a transfer directory, and the call's finished or failed
 * signal leads to captureFinished() or captureFailed(). Both restart the live camera and remove
 * the directory before telling the owner. The page needs a selected scanner with a camera from
 * construction on.
 */
#include "scan/take_photo_widget.h"

#include "scan/camera.h"
#include "scan/camera_release.h"
#include "scan/camera_widget.h"
#include "scan/context.h"
#include "scan/rotate_camera_image.h"
#include "scan/theme.h"
#include "scan/velmarine_selection.h"
#include "widgets/bulleted_label.h"

#include <brindlex-ui/methods/finished_or_failed_methods.h>
#include <brindlex/log.h>
#include <brindlex/velmarine/scan_types.h>
#include <viewkit/transfer_directory.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>
#include <exception>

namespace Scan {

// A QObject so that it can be the receiver of the connections, which end when it is destroyed.
// Texts go through TakePhotoWidget::tr to be looked up under the widget's translation context.
class TakePhotoWidget::Private : public QObject {
public:
    Private(Context& context, TakePhotoWidget* owner)
        : context(context),
          owner(owner),
          cameraRelease(context.velmarineSelection().camera()),
          header(new QLabel(TakePhotoWidget::tr("Take a photo with your Vantrell Velmarine!"))),
          steps({step(TakePhotoWidget::tr("1"),
                      TakePhotoWidget::tr("Place your object on the turntable.")),
                 step(TakePhotoWidget::tr("2"),
                      TakePhotoWidget::tr("Slide the filter away from the camera.")),
                 step(TakePhotoWidget::tr("3"),
                      TakePhotoWidget::tr("Click the Take a Photo button below.")),
                 step(TakePhotoWidget::tr("4"),
                      TakePhotoWidget::tr("Slide the filter back onto the camera."))}),
          cameraView(new CameraWidget(context.velmarineSelection().camera())) {}

    static BulletedLabel* step(const QString& bullet, const QString& text) {
        // Only the first character becomes the bullet, so the translated text must not be empty
        // and a second character would be lost.
        return new BulletedLabel(bullet.at(0), text);
    }

    // An exception from making the directory or starting the call takes the same path as a failed
    // capture, so the owner gets its answer and the camera runs again.
    void takePhoto() {
        try {
            directory.createDir();
            path = directory.absoluteFilePath(QStringLiteral("photo.png"));
            capture.invoke(context.jsonRpc(), context.velmarineSelection().machineName(),
                           brindlex::OutputPath(path.toStdString()));
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            captureFailed();
        }
    }

    void captureFinished() {
        // The call can report success without a picture at the expected path; that counts as a
        // failure.
        if (!QFileInfo::exists(path)) {
            BRINDLEX_LOG_ERROR << "Failed to load photo" << std::endl;
            captureFailed();
            return;
        }
        // The picture is loaded into memory before the directory holding its file is deleted. The
        // camera starts before the signal, so the owner's slot finds it already started.
        photo = rotateCameraImage(QPixmap(path));
        directory.deleteDir();
        camera().start();
        emit owner->captureFinished(photo);
    }

    void captureFailed() {
        camera().start();
        directory.deleteDir();
        // Drops the photo of an earlier capture, so none is kept after a failure.
        photo = QPixmap();
        emit owner->captureFailed();
    }

    // Looked up on each call and dereferenced unchecked: a camera must be selected whenever a
    // capture ends. The release and the view, by contrast, got theirs at construction.
    Camera& camera() const { return *context.velmarineSelection().camera(); }

    Context& context;
    TakePhotoWidget* const owner;
    CameraRelease cameraRelease;
    brindlex::methods::qt::CaptureImageAutoExposure capture;
    Vantrell::TransferDirectory directory;
    QString path;
    QPixmap photo;
    QHBoxLayout* layout = new QHBoxLayout;
    QVBoxLayout* textLayout = new QVBoxLayout;
    QLabel* header;
    std::array<BulletedLabel*, 4> steps;
    CameraWidget* cameraView;
};

TakePhotoWidget::TakePhotoWidget(Context& context) : d(std::make_unique<Private>(context, this)) {
    const QString grey = QStringLiteral("color: ") + rgbText(Qt::darkGray);
    d->header->setObjectName(QStringLiteral("header"));
    d->header->setStyleSheet(grey);
    d->textLayout->addWidget(d->header);
    for (BulletedLabel* step : d->steps) {
        step->setStyleSheet(grey);
        d->textLayout->addWidget(step);
    }
    d->textLayout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    d->textLayout->setSpacing(24);
    d->textLayout->setContentsMargins(0, 0, 0, 0);
    d->cameraView->setFixedSize(245, 325);
    d->layout->addLayout(d->textLayout);
    d->layout->addWidget(d->cameraView, 0, Qt::AlignRight);
    d->layout->setSpacing(36);
    d->layout->setContentsMargins(0, 0, 0, 0);
    // Makes the widget the parent of the header, the steps and the camera view, which were created
    // without one and are deleted with it.
    setLayout(d->layout);

    d->camera().start();

    // The photo waits for this signal because the service needs the camera that the live picture
    // was using.
    connect(&d->cameraRelease, &CameraRelease::released, d.get(), &Private::takePhoto);
    connect(&d->capture, &brindlex::methods::qt::CaptureImageAutoExposure::finished, d.get(),
            &Private::captureFinished);
    connect(&d->capture, &brindlex::methods::qt::CaptureImageAutoExposure::failed, d.get(),
            &Private::captureFailed);
}

TakePhotoWidget::~TakePhotoWidget() = default;

CameraRelease& TakePhotoWidget::cameraRelease() { return d->cameraRelease; }

}  // namespace Scan
