#pragma once

#include <QPixmap>
#include <QWidget>

#include <memory>

namespace Scan {

// The photo slot beside the upload form (245 x 325 pixels): an invitation to
// take a photo, which a left click on it answers with takePhoto(), or the
// photo with a button that discards it.
class UploadPhotoWidget : public QWidget {
    Q_OBJECT
public:
    UploadPhotoWidget();
    ~UploadPhotoWidget() override;

    // Shows the photo, scaled down to the slot's width when it does not fit.
    void setPhoto(const QPixmap& photo);

signals:
    void takePhoto();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
