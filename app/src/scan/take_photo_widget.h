#pragma once

#include <QPixmap>
#include <QWidget>

#include <memory>

namespace Scan {

class CameraRelease;
class Context;

// The share dialog's photo page: instructions beside the scanner's live
// camera picture. A photo is taken once the owner has released the camera
// (cameraRelease().release()): the service captures a picture with
// automatic exposure, the widget turns it as the user sees the camera and
// hands it out. The live picture runs again after every capture.
class TakePhotoWidget : public QWidget {
    Q_OBJECT
public:
    explicit TakePhotoWidget(Context& context);
    ~TakePhotoWidget() override;

    // The release of the connected scanner's camera; its released() takes
    // the photo.
    CameraRelease& cameraRelease();

signals:
    void captureFinished(QPixmap photo);
    void captureFailed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
